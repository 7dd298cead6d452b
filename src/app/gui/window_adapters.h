#pragma once

#include <cstdint>
#include <string>

#include "capture/capture_ports.h"
#include "upload/upload_view.h"
#include "upload/version_check.h"

namespace quill {

class MainWindow;

// The main window as the upload path and the version check see it: Label1, StatusBar1,
// ProgressBarVista1, the Cancel, Delete, Copy and Visit buttons, ComboBox1, "Direct Link",
// Button1 and Label3. It shows; what the uploads leave behind stays with the dispatcher.
class MainWindowUploadView : public UploadView, public VersionCheckView {
public:
    explicit MainWindowUploadView(MainWindow& form) : form_(form) {}

    void SetStatusText(const std::string& text) override;
    void SetStatusBarText(const std::string& text) override;
    void SetProgressMax(uint64_t max) override;
    void SetProgressPosition(uint64_t position) override;
    void SetCancelEnabled(bool enabled) override;
    void SetDeleteEnabled(bool enabled) override;
    void SetLinkButtonsEnabled(bool enabled) override;
    int SelectedService() const override;
    bool DirectLink() const override;

    void SetCheckButtonEnabled(bool enabled) override;
    void SetVersionText(const std::string& text) override;

private:
    MainWindow& form_;
    uint64_t progressMax_ = 0;
};

// The main window as captures see it: the two mode buttons, PopupMenu2's tag, and taking
// the window out of the screenshot. Moving a window off-screen does not work under window
// managers that keep windows on the screen, so it is hidden and shown again at its place.
class MainWindowCaptureWindow : public CaptureWindow {
public:
    explicit MainWindowCaptureWindow(MainWindow& form) : form_(form) {}

    CaptureMode Mode() const override;
    int AreaHintTag() const override;
    void SetAreaHintTag(int tag) override;
    // Hides a window that is on the screen; a minimised or hidden one stays as it is.
    void MoveOutOfTheWay() override;
    void PutBack() override;

private:
    MainWindow& form_;
    bool hidden_ = false;
};

}  // namespace quill
