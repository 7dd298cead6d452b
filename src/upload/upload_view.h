#pragma once

#include <cstdint>
#include <string>

namespace quill {

// What an upload leaves behind for the window, the link commands and the log.
struct UploadState {
    std::string LastLink;         // link of the last upload (checked to start with "http")
    std::string LastDeleteURL;    // removal page of the last upload
    std::string LastFileName;     // what the next log row names as its file
    std::string SavedStatusText;  // status bar text to restore after a tool button's hint
    bool Uploading = false;       // a service client is running
};

// The main window as the upload path sees it. The GUI implements it on its widgets; the
// headless mode writes the texts to standard error; tests record.
class UploadView {
public:
    virtual ~UploadView() = default;
    virtual void SetStatusText(const std::string& text) = 0;     // Label1
    virtual void SetStatusBarText(const std::string& text) = 0;  // StatusBar1 (simple text)
    virtual void SetProgressMax(uint64_t max) = 0;               // ProgressBarVista1
    virtual void SetProgressPosition(uint64_t position) = 0;
    virtual void SetCancelEnabled(bool enabled) = 0;       // ButtonCancel
    virtual void SetDeleteEnabled(bool enabled) = 0;       // ButtonDelete
    virtual void SetLinkButtonsEnabled(bool enabled) = 0;  // ButtonCopy and ButtonVisit
    // ComboBox1: 0 the Imgur entry, 1 the ImageShack entry, -1 nothing selected.
    virtual int SelectedService() const = 0;
    virtual bool DirectLink() const = 0;  // the "Direct Link" check box
    virtual UploadState& State() = 0;
};

// One hosting service's client: sends the file, returns whether the upload counts as done.
class UploadService {
public:
    virtual ~UploadService() = default;
    virtual bool Upload(const std::string& path) = 0;
};

}  // namespace quill
