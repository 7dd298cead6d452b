#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/locale.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/taskbar_progress.h"
#include "platform/waiter.h"
#include "settings/endpoints.h"
#include "upload/custom/uploader_store.h"
#include "upload/custom_upload_service.h"
#include "upload/http_client.h"
#include "upload/imageshack_client.h"
#include "upload/imgur_client.h"
#include "upload/imgur_v3_preset.h"
#include "upload/upload_dispatcher.h"

namespace quill {

// The imported uploaders and what answers their interactive placeholders.
struct CustomUploadServices {
    std::vector<UploaderStore::Entry> uploaders;
    PlaceholderPrompts* prompts = nullptr;  // none: interactive placeholders fail
};

// The whole upload path wired together: the upload profile HttpCli1, the taskbar mirror,
// the send-progress handler, the service clients (the two original ones, the Imgur v3 preset
// and one per imported uploader) and the dispatcher.
class UploadStack {
public:
    struct Ports {
        Prompts& prompts;
        Shell& shell;
        Clipboard& clipboard;
        TaskbarProgress* taskbar;  // null: no taskbar (no session bus)
        Waiter& waiter;
        const Locale& locale;
        HttpTransportMaker& http;
    };
    struct Collaborators {
        UploadView& view;
        SizeOptimizer& optimizer;
        PicturePreview& preview;
        UploadLogSink* log;  // none in an extra instance
        std::function<UploadOptions()> options;
        std::string tempFolder;  // ends in "/"
    };

    using CustomServices = CustomUploadServices;

    UploadStack(Ports ports, const Endpoints& endpoints, Collaborators with, HttpLimits limits = {},
                CustomServices custom = {});

    UploadDispatcher& Dispatcher() { return dispatcher_; }
    const UploadState& State() const { return dispatcher_.State(); }
    HttpClient& Http() { return http_; }
    TaskbarMirror& Taskbar() { return taskbar_; }
    // Cancel: "Aborted..." and the running request (if any) ends.
    void CancelUpload();
    // The service of a selector entry; null for none.
    UploadService* Service(int index);
    // Replaces the imported uploaders' services. Throws QuillError while an upload runs.
    void ReloadCustom(std::vector<UploaderStore::Entry> uploaders);

private:
    // What each service client works with; the members it names are set up before the
    // clients.
    ServiceContext Context();

    UploadView& view_;
    const Endpoints& endpoints_;
    const Locale& locale_;
    Waiter& waiter_;
    PlaceholderPrompts* placeholderPrompts_;
    HttpClient http_;
    std::atomic<bool> stopReading_{false};  // Cancel while an answer is being read
    TaskbarMirror taskbar_;
    SendProgress progress_;
    ImgurClient imgur_;
    ImageShackClient imageShack_;
    ImgurV3Client imgurV3_;
    std::vector<std::unique_ptr<CustomUploadService>> custom_;
    UploadDispatcher dispatcher_;
};

}  // namespace quill
