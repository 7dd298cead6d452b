#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quill {

// The main window as the upload path sees it: what it shows, and the two choices it offers
// to the requests that leave them to the window (upload/upload_request.h), read by the
// dispatcher alone. The GUI implements it on its widgets; the headless mode writes the texts
// to standard error; tests record.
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
    // ComboBox1: 0 the Imgur entry, 1 the ImageShack entry, then the entries of
    // upload/service_list.h; -1 nothing selected.
    virtual int SelectedService() const = 0;
    virtual bool DirectLink() const = 0;  // the "Direct Link" check box
};

// What one service client's upload came to.
struct UploadOutcome {
    bool sent = false;          // the service took the picture
    std::string link;           // the picture's link to copy, open and log (as given)
    std::string deleteUrl;      // the removal page
    std::string thumbnailUrl;   // a small version of the picture; empty: none given
    std::string statusBarText;  // the service's report for the status bar; empty: none
    std::string failure;        // why nothing was sent ("Send Error: ..."), shown to the user
    // The picture's page, for services that tell it apart from the picture itself: the link
    // reported without "Direct Link" (as given; empty when the answer held none). None: the
    // service gives one link only.
    std::optional<std::string> pageLink = std::nullopt;
};

// The link an upload reports: the picture's own, or its page where the service gives one
// and the direct link is not wanted.
inline const std::string& ReportedLink(const UploadOutcome& outcome, bool directLink) {
    return !directLink && outcome.pageLink ? *outcome.pageLink : outcome.link;
}

// One hosting service's client: sends the file and returns what came of it, every link the
// answer gave; which one is reported is the caller's choice. The progress and status texts
// on the way go to the view; the outcome goes to the caller.
class UploadService {
public:
    virtual ~UploadService() = default;
    virtual UploadOutcome Upload(const std::string& path) = 0;
};

}  // namespace quill
