#include "upload/upload_dispatcher.h"

#include <filesystem>

#include "support/text_search.h"

namespace quill {

namespace {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool UploadDispatcher::InTempFolder(const std::string& path) const {
    return AsciiLower(WithTrailingSlash(FolderOf(path))) ==
           AsciiLower(WithTrailingSlash(d_.tempFolder));
}

bool UploadDispatcher::SetUpload(const std::string& path) {
    if (!FileExists(path)) {
        d_.prompts.ShowMessage("File error: " + path);
        d_.startPump();
        return false;
    }
    UploadState& state = d_.view.State();
    const bool deleteOriginal = InTempFolder(path);
    std::string toSend;
    bool sent = false;
    try {
        d_.preview.LoadPic(path);
        toSend = d_.optimizer.ProcessResize(path, deleteOriginal, false);
        if (toSend.empty()) {
            d_.prompts.ShowMessage("Resize error: " + path);
            d_.startPump();
            return false;
        }
        if (FileExists(toSend)) {
            state.LastFileName = toSend;
        }
        sent = Send(toSend);
        Finish(toSend, sent, deleteOriginal);
    } catch (const std::exception& e) {
        state.Uploading = false;
        d_.view.SetCancelEnabled(false);
        d_.prompts.ShowError(e.what());
        if (deleteOriginal && FileExists(toSend)) {
            KeepFailedFile(toSend);
        }
        d_.startPump();
        return false;
    }
    d_.startPump();
    return sent;
}

bool UploadDispatcher::Send(const std::string& toSend) {
    UploadState& state = d_.view.State();
    state.Uploading = true;
    d_.view.SetCancelEnabled(true);
    const int service = d_.view.SelectedService();
    bool sent = false;
    if (service == 0 || service == 1) {
        sent = d_.services[static_cast<size_t>(service)]->Upload(toSend);
    }
    d_.view.SetCancelEnabled(false);
    state.Uploading = false;
    return sent;
}

void UploadDispatcher::Finish(const std::string& toSend, bool sent, bool keepOnFailure) {
    UploadState& state = d_.view.State();
    if (state.LastLink.size() >= 4 && AsciiLower(state.LastLink.substr(0, 4)) != "http") {
        state.LastLink.clear();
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
        d_.log->AddLog(state.LastLink, state.LastFileName);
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
    d_.clipboard.SetText(d_.view.State().LastLink);
}

void UploadDispatcher::VisitLast() {
    OpenWebAddress(d_.shell, d_.view.State().LastLink);
}

void UploadDispatcher::VisitDelete() {
    OpenWebAddress(d_.shell, d_.view.State().LastDeleteURL);
}

}  // namespace quill
