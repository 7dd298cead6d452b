#include "capture/capture_tail.h"

namespace quill {

std::string CaptureTail::Run(const std::string& raw, const std::function<void()>& bringWindowBack) {
    const std::string processed = d_.processor.ProcessResize(raw, true, true);
    const CaptureMode mode = d_.window.Mode();
    if (!processed.empty() && mode.capture) {
        d_.store.StoreCapture(processed, d_.capturesFolder());
    }
    if (!processed.empty() && !mode.upload) {
        d_.preview.LoadPic(processed);
    }
    if (bringWindowBack) {
        bringWindowBack();
    }
    if (!processed.empty() && mode.upload) {
        d_.uploads.AddFileToList(processed);
    }
    if (!d_.uploads.Uploading()) {
        d_.uploads.StartPump();
    }
    return processed;
}

}  // namespace quill
