#pragma once

#include <string>

#include "app/upload_starter.h"
#include "imaging/preview.h"
#include "imaging/process_resize.h"
#include "log/upload_log.h"
#include "upload/upload_dispatcher.h"
#include "upload/upload_stack.h"

namespace quill {

// The size optimisation the dispatcher calls: ProcessResize with the options of the moment.
class ResizingOptimizer : public SizeOptimizer {
public:
    explicit ResizingOptimizer(const PictureOptimizer& optimizer) : optimizer_(optimizer) {}
    std::string ProcessResize(const std::string& path, bool deleteOriginal,
                              bool forceConversion) override {
        return optimizer_.ProcessResize(path, deleteOriginal, forceConversion);
    }

private:
    const PictureOptimizer& optimizer_;
};

// The preview without a screen: decodes the picture (so a broken file fails as in the
// window) and keeps it as the last picture, showing nothing.
class HeadlessPreview : public PicturePreview {
public:
    explicit HeadlessPreview(Waiter& waiter) : model_(waiter) {}
    void LoadPic(const std::string& path) override { model_.LoadPicHeadless(path); }
    const PreviewModel& Model() const { return model_; }

private:
    PreviewModel model_;
};

// Each upload's row in the upload log.
class UploadLogRows : public UploadLogSink {
public:
    explicit UploadLogRows(UploadLog& log) : log_(log) {}
    void AddLog(const std::string& url, const std::string& fileName) override {
        log_.AddLog(url, fileName);
    }

private:
    UploadLog& log_;
};

// The dispatcher as the queue's pump drives it.
class DispatcherStarter : public UploadStarter {
public:
    DispatcherStarter(UploadStack& stack, UploadView& view) : stack_(stack), view_(view) {}
    void SetUpload(const std::string& path) override { stack_.Dispatcher().SetUpload(path); }
    bool Uploading() const override { return view_.State().Uploading; }
    void AbortUpload() override { stack_.CancelUpload(); }

private:
    UploadStack& stack_;
    UploadView& view_;
};

}  // namespace quill
