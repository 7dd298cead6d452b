#include "upload/upload_dispatcher.h"

#include <filesystem>

#include "support/paths.h"
#include "support/text_search.h"

namespace quill {

namespace {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

bool UploadDispatcher::InTempFolder(const std::string& path) const {
    return AsciiLower(WithTrailingSlash(FolderOf(path))) ==
           AsciiLower(WithTrailingSlash(d_.tempFolder));
}

bool UploadDispatcher::SetUpload(const std::string& path) {
    if (!FileExists(path)) {
        d_.prompts.ShowMessage("File error: " + path);
        return false;
    }
    const bool deleteOriginal = InTempFolder(path);
    std::string toSend;
    bool sent = false;
    try {
        d_.preview.LoadPic(path);
        toSend = d_.optimizer.ProcessResize(path, deleteOriginal, false);
        if (toSend.empty()) {
            d_.prompts.ShowMessage("Resize error: " + path);
            return false;
        }
        if (FileExists(toSend)) {
            state_.LastFileName = toSend;
        }
        sent = Send(toSend);
        Finish(toSend, sent, deleteOriginal);
    } catch (const std::exception& e) {
        state_.Uploading = false;
        d_.view.SetCancelEnabled(false);
        d_.prompts.ShowError(e.what());
        if (deleteOriginal && FileExists(toSend)) {
            KeepFailedFile(toSend);
        }
        return false;
    }
    return sent;
}

bool UploadDispatcher::Send(const std::string& toSend) {
    state_.Uploading = true;
    d_.view.SetCancelEnabled(true);
    const int service = d_.view.SelectedService();
    UploadOutcome outcome;
    if (service == 0 || service == 1) {
        outcome = d_.services[static_cast<size_t>(service)]->Upload(toSend);
    }
    if (outcome.sent) {
        if (!outcome.statusBarText.empty()) {
            d_.view.SetStatusBarText(outcome.statusBarText);
            state_.SavedStatusText = outcome.statusBarText;
        }
        state_.LastLink = std::move(outcome.link);
        state_.LastDeleteURL = std::move(outcome.deleteUrl);
        d_.view.SetDeleteEnabled(true);
    } else if (!outcome.failure.empty()) {
        d_.prompts.ShowMessage(outcome.failure);
    }
    d_.view.SetCancelEnabled(false);
    state_.Uploading = false;
    return outcome.sent;
}

void UploadDispatcher::Finish(const std::string& toSend, bool sent, bool keepOnFailure) {
    if (state_.LastLink.size() >= 4 && AsciiLower(state_.LastLink.substr(0, 4)) != "http") {
        state_.LastLink.clear();
    }
    if (InTempFolder(toSend)) {
        // A capture may exist nowhere else: a failed send keeps it.
        if (sent || !keepOnFailure) {
            std::error_code ignored;
            std::filesystem::remove(toSend, ignored);
        } else {
            KeepFailedFile(toSend);
        }
    }
    d_.taskbar.DisableTaskbarProgress();
    if (!sent) {
        return;
    }
    d_.view.SetLinkButtonsEnabled(true);
    d_.view.SetStatusText("Picture sent!");
    const UploadOptions options = d_.options();
    if (options.OptEnableLogging && d_.log != nullptr) {
        d_.log->AddLog(state_.LastLink, state_.LastFileName);
    }
    if (options.OptCopyToClipboard) {
        CopyLastToClp();
    }
    if (options.OptLaunchInBrowser) {
        VisitLast();
    }
}

void UploadDispatcher::KeepFailedFile(const std::string& toSend) {
    d_.view.SetStatusText("Picture not sent; it is kept at " + toSend);
}

void UploadDispatcher::CopyLastToClp() {
    d_.clipboard.SetText(state_.LastLink);
}

void UploadDispatcher::VisitLast() {
    OpenWebAddress(d_.shell, state_.LastLink);
}

void UploadDispatcher::VisitDelete() {
    OpenWebAddress(d_.shell, state_.LastDeleteURL);
}

}  // namespace quill
