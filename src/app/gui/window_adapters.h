#pragma once

#include <cstdint>
#include <string>

#include "upload/upload_dispatcher.h"
#include "upload/upload_view.h"
#include "upload/version_check.h"

namespace quill {

class PreviewPane;
class TQuilletMainForm;

// The main window as the upload path and the version check see it: Label1, StatusBar1,
// ProgressBarVista1, the Cancel, Delete, Copy and Visit buttons, ComboBox1, "Direct Link",
// Button1 and Label3, and the window's shared upload state.
class MainFormUploadView : public UploadView, public VersionCheckView {
public:
    explicit MainFormUploadView(TQuilletMainForm& form) : form_(form) {}

    void SetStatusText(const std::string& text) override;
    void SetStatusBarText(const std::string& text) override;
    void SetProgressMax(uint64_t max) override;
    void SetProgressPosition(uint64_t position) override;
    void SetCancelEnabled(bool enabled) override;
    void SetDeleteEnabled(bool enabled) override;
    void SetLinkButtonsEnabled(bool enabled) override;
    int SelectedService() const override;
    bool DirectLink() const override;
    UploadState& State() override;

    void SetCheckButtonEnabled(bool enabled) override;
    void SetVersionText(const std::string& text) override;

private:
    void SetButtonEnabled(const char* name, bool enabled);

    TQuilletMainForm& form_;
    uint64_t progressMax_ = 0;
};

// The dispatcher's preview: Image1.
class PanePreview : public PicturePreview {
public:
    explicit PanePreview(PreviewPane& pane) : pane_(pane) {}
    void LoadPic(const std::string& path) override;

private:
    PreviewPane& pane_;
};

}  // namespace quill
