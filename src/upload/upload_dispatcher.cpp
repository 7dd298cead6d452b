#include "upload/upload_dispatcher.h"

#include <filesystem>
#include <utility>

#include "imaging/temp_folder.h"
#include "support/errors.h"
#include "support/terminal_text.h"
#include "support/text_search.h"
#include "upload/service_list.h"

namespace quill {

namespace {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// A link is offered when it begins with "http" (a text of fewer than four characters is
// taken as it is) and holds no space, control character, invalid UTF-8 or bidirectional
// formatting character: it goes to the clipboard, the browser, the terminal and the log.
bool OfferableLink(const std::string& link) {
    if (link.size() >= 4 && AsciiLower(link.substr(0, 4)) != "http") {
        return false;
    }
    return link.find(' ') == std::string::npos && !HasHiddenOrControlCharacters(link);
}

// Points `pointer` at `value` for a scope, and back at what it pointed at before.
template <typename T>
class PointedAt {
public:
    PointedAt(T*& pointer, T& value) : pointer_(pointer), before_(std::exchange(pointer, &value)) {}
    ~PointedAt() { pointer_ = before_; }
    PointedAt(const PointedAt&) = delete;
    PointedAt& operator=(const PointedAt&) = delete;

private:
    T*& pointer_;
    T* before_;
};

}  // namespace

bool UploadDispatcher::InTempFolder(const std::string& path) const {
    return quill::InTempFolder(path, d_.tempFolder);
}

void UploadDispatcher::PinSelectorService(const std::string& word) {
    if (handling_ != nullptr && !handling_->service) {
        handling_->service = word;
    }
}

bool UploadDispatcher::SetUpload(const UploadRequest& request) {
    const std::string& path = request.path;
    UploadChoices choices = request.choices;  // PinSelectorService may set its service
    const PointedAt<UploadChoices> handling(handling_, choices);
    if (!FileExists(path)) {
        d_.prompts.ShowMessage("File error: " + path);
        return false;
    }
    const bool deleteOriginal = InTempFolder(path);
    std::string toSend;
    bool sent = false;
    try {
        d_.preview.LoadPic(path);
        const ResizeOutcome resized = d_.optimizer.ProcessResize(path, deleteOriginal, false);
        if (!resized.ok()) {
            ShowResizeFailure(resized, d_.prompts,
                              [this](const std::string& text) { d_.view.SetStatusText(text); });
            // An error of any other kind ends the file as such errors do, without a word more.
            if (resized.shown == ResizeOutcome::Shown::Message) {
                d_.prompts.ShowMessage("Resize error: " + path);
            }
            return false;
        }
        toSend = resized.path;
        if (FileExists(toSend)) {
            state_.LastFileName = toSend;
        }
        sent = Finish(toSend, Send(toSend, choices), deleteOriginal);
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

UploadService* UploadDispatcher::ServiceFor(const UploadChoices& choices,
                                            std::string& failure) const {
    const std::optional<int> index =
        choices.service ? ServiceIndexForName(*choices.service, d_.importedServices)
                        : std::optional<int>(d_.view.SelectedService());
    if (index && *index >= 0 && static_cast<size_t>(*index) < d_.services.size()) {
        return d_.services[static_cast<size_t>(*index)];
    }
    // A service named for the file that is no longer there: never another one instead.
    if (choices.service) {
        failure = "No uploader \"" + *choices.service + "\"";
    }
    return nullptr;
}

bool UploadDispatcher::Send(const std::string& toSend, const UploadChoices& choices) {
    state_.Uploading = true;
    d_.view.SetCancelEnabled(true);
    UploadOutcome outcome;
    if (UploadService* service = ServiceFor(choices, outcome.failure)) {
        outcome = service->Upload(toSend);
        // Read once the answer is in, as the box has always been read.
        outcome.link = ReportedLink(outcome, choices.directLink.value_or(d_.view.DirectLink()));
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
        // Reported first: the message box waits for the user, the notice should not.
        Report({false, {}, {}, outcome.failure});
        d_.prompts.ShowMessage(outcome.failure);
    }
    d_.view.SetCancelEnabled(false);
    state_.Uploading = false;
    return outcome.sent;
}

bool UploadDispatcher::Finish(const std::string& toSend, bool sent, bool keepOnFailure) {
    if (!OfferableLink(state_.LastLink)) {
        state_.LastLink.clear();
    }
    // Without a link to show for it, a picture has not reached anyone.
    const bool delivered = sent && !state_.LastLink.empty();
    bool keptWithoutLink = false;
    if (InTempFolder(toSend)) {
        // A capture may exist nowhere else: it goes only once its link is handed over.
        if (delivered || !keepOnFailure) {
            RemoveTempFile(toSend, d_.tempFolder);
        } else if (sent) {
            keptWithoutLink = true;
        } else {
            KeepFailedFile(toSend);
        }
    }
    d_.taskbar.DisableTaskbarProgress();
    if (!sent) {
        return false;
    }
    d_.view.SetLinkButtonsEnabled(true);
    d_.view.SetStatusText("Picture sent!");
    const UploadOptions options = d_.options();
    // The link is handed over before the log is saved, and a log that cannot be saved is
    // reported on its own: it must not cost the link.
    if (options.OptCopyToClipboard) {
        CopyLastToClp();
    }
    if (options.OptLaunchInBrowser) {
        VisitLast();
    }
    if (options.OptEnableLogging && d_.log != nullptr) {
        try {
            d_.log->AddLog(state_.LastLink, state_.LastFileName);
        } catch (const QuillError& e) {
            d_.prompts.ShowError(e.what());
        }
    }
    if (!delivered) {
        d_.view.SetStatusText(keptWithoutLink
                                  ? "The answer held no link; the picture is kept at " + toSend
                                  : std::string("The answer held no link"));
        Report({false, {}, {}, "The answer held no link"});
    } else {
        Report({true, state_.LastLink, state_.LastDeleteURL, {}});
    }
    return delivered;
}

void UploadDispatcher::KeepFailedFile(const std::string& toSend) {
    d_.view.SetStatusText("Picture not sent; it is kept at " + toSend);
}

void UploadDispatcher::Report(const UploadReport& report) {
    if (listener_ != nullptr) {
        listener_->UploadFinished(report);
    }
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
