#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/clipboard.h"
#include "platform/prompts.h"
#include "platform/shell.h"
#include "platform/taskbar_mirror.h"
#include "upload/upload_view.h"

namespace quill {

// The options read after a successful upload; filled by the caller from the settings each
// time they are asked for, so changes apply to the next file.
struct UploadOptions {
    bool OptEnableLogging = false;
    bool OptCopyToClipboard = false;
    bool OptLaunchInBrowser = false;
};

// Size optimisation before sending: returns the path of the file to send (the given one or
// a new file in the temporary folder), or empty text when the file cannot be processed
// (after reporting why). With deleteOriginal it may delete `path` once a new file exists.
class SizeOptimizer {
public:
    virtual ~SizeOptimizer() = default;
    virtual std::string ProcessResize(const std::string& path, bool deleteOriginal,
                                      bool forceConversion) = 0;
};

// Sends every file as it is.
class PassThroughSizeOptimizer : public SizeOptimizer {
public:
    std::string ProcessResize(const std::string& path, bool, bool) override { return path; }
};

// Shows (or, headless, only decodes) the picture; throws when it cannot be decoded.
class PicturePreview {
public:
    virtual ~PicturePreview() = default;
    virtual void LoadPic(const std::string& path) = 0;
};

// Appends a row dated now with `fileName` and `url` to the upload log and saves it.
class UploadLogSink {
public:
    virtual ~UploadLogSink() = default;
    virtual void AddLog(const std::string& url, const std::string& fileName) = 0;
};

// Carries one queued file through preview, size optimisation, sending and follow-up
// (SetUpload), and holds the commands on the last upload's links.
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
        std::string tempFolder;                  // ends in "/"
        std::array<UploadService*, 2> services;  // 0 Imgur, 1 ImageShack
        std::function<void()> startPump;         // arms the queue's pump again
    };

    explicit UploadDispatcher(Deps deps) : d_(std::move(deps)) {}

    // Returns whether the service client reported the upload as done.
    bool SetUpload(const std::string& path);

    void CopyLastToClp();
    void VisitLast();
    void VisitDelete();

private:
    bool InTempFolder(const std::string& path) const;
    bool Send(const std::string& toSend);
    void Finish(const std::string& toSend, bool sent, bool keepOnFailure);
    void KeepFailedFile(const std::string& toSend);

    Deps d_;
};

}  // namespace quill
