/*
 * A test double for UploadView: each setter stores its value in a public field, and the two
 * queries return fields a test sets beforehand. Status texts accumulate in order, while every
 * other setter keeps only its latest value.
 */
#pragma once

#include <string>
#include <vector>

#include "upload/upload_view.h"

namespace quill::testing {

// Records what the upload path shows, and answers its two questions from plain fields.
class FakeUploadView : public UploadView {
public:
    // Every status text in the order shown, so a test can check the whole sequence.
    std::vector<std::string> statusTexts;
    std::string statusBar;
    uint64_t progressMax = 0;
    uint64_t progressPosition = 0;
    bool cancelEnabled = false;
    bool deleteEnabled = false;
    bool linkButtonsEnabled = false;
    int service = 0;
    // True unless a test sets it otherwise.
    bool directLink = true;

    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void SetStatusBarText(const std::string& text) override { statusBar = text; }
    void SetProgressMax(uint64_t max) override { progressMax = max; }
    void SetProgressPosition(uint64_t position) override { progressPosition = position; }
    void SetCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
    void SetDeleteEnabled(bool enabled) override { deleteEnabled = enabled; }
    void SetLinkButtonsEnabled(bool enabled) override { linkButtonsEnabled = enabled; }
    int SelectedService() const override { return service; }
    bool DirectLink() const override { return directLink; }
    // Gives an empty string when no status text has been shown yet.
    std::string LastStatus() const { return statusTexts.empty() ? "" : statusTexts.back(); }
};

}  // namespace quill::testing
