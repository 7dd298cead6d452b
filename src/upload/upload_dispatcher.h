#pragma once

#include <functional>
#include <string>
#include <vector>

#include "imaging/picture_preview.h"
#include "imaging/size_optimizer.h"
#include "platform/clipboard.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/taskbar_mirror.h"
#include "upload/upload_report.h"
#include "upload/upload_request.h"
#include "upload/upload_view.h"

namespace quill {

// The options read after a successful upload; filled by the caller from the settings each
// time they are asked for, so changes apply to the next file.
struct UploadOptions {
    bool OptEnableLogging = false;
    bool OptCopyToClipboard = false;
    bool OptLaunchInBrowser = false;
};

// What the uploads so far leave behind, for the link commands, the log, the status bar's
// hover hints and the pump. Owned by the dispatcher; everyone else reads it.
struct UploadState {
    std::string LastLink;         // link of the last upload (checked: "http", no controls)
    std::string LastDeleteURL;    // removal page of the last upload
    std::string LastFileName;     // what the next log row names as its file
    std::string SavedStatusText;  // status bar text to restore after a tool button's hint
    bool Uploading = false;       // a service client is running
};

// Appends a row dated now with `fileName` and `url` to the upload log and saves it.
class UploadLogSink {
public:
    virtual ~UploadLogSink() = default;
    virtual void AddLog(const std::string& url, const std::string& fileName) = 0;
};

// Carries one queued file through preview, size optimisation, sending and follow-up
// (SetUpload), keeps what the uploads leave behind, and holds the commands on the last
// upload's links. A request's choices decide where the file goes and which link it reports;
// the ones it leaves to the window are read from the view when they are needed.
class UploadDispatcher {
public:
    struct Deps {
        Prompts& prompts;
        Shell& shell;
        Clipboard& clipboard;
        TaskbarMirror& taskbar;
        UploadView& view;
        SizeOptimizer& optimizer;
        PicturePreview& preview;
        UploadLogSink* log;  // none in an extra instance
        std::function<UploadOptions()> options;
        std::string tempFolder;                // ends in "/"
        std::vector<UploadService*> services;  // by selector index (upload/service_list.h)
        // The imported uploaders' service names, by which a request names one of them.
        std::vector<std::string> importedServices = {};
    };

    explicit UploadDispatcher(Deps deps) : d_(std::move(deps)) {}

    // Returns whether the picture was delivered: the service client reported the upload as
    // done and its answer held a link. Synchronous; nested events run while it waits.
    bool SetUpload(const UploadRequest& request);
    // A file that leaves every choice to the window.
    bool SetUpload(const std::string& path) { return SetUpload(UploadRequest{path}); }

    const UploadState& State() const { return state_; }
    // Replaces the service list (after uploaders were imported or removed) with the imported
    // uploaders' names; never while a file is being sent.
    void SetServices(std::vector<UploadService*> services, std::vector<std::string> imported) {
        d_.services = std::move(services);
        d_.importedServices = std::move(imported);
    }
    // The selector's entry `word` goes away (its uploader is being removed): the file being
    // handled, when it leaves its service to the selector, stays with `word` and is never
    // sent to whatever the selector shows next.
    void PinSelectorService(const std::string& word);
    // A capture request names what the next log row shows ("[capture]", "(clipboard)"); the
    // next file sent replaces it with its own path.
    void SetLastFileName(const std::string& label) { state_.LastFileName = label; }
    // Told how each upload ended; none by default.
    void SetListener(UploadListener* listener) { listener_ = listener; }

    void CopyLastToClp();
    void VisitLast();
    void VisitDelete();

private:
    bool InTempFolder(const std::string& path) const;
    bool Send(const std::string& toSend, const UploadChoices& choices);
    UploadService* ServiceFor(const UploadChoices& choices, std::string& failure) const;
    bool Finish(const std::string& toSend, bool sent, bool keepOnFailure);
    void KeepFailedFile(const std::string& toSend);
    void Report(const UploadReport& report);

    Deps d_;
    UploadState state_;
    UploadListener* listener_ = nullptr;
    UploadChoices* handling_ = nullptr;  // the choices of the file being handled
};

}  // namespace quill
