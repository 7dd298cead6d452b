/*
 * Moves pending files one at a time from the queue to the upload starter on timer ticks, widening
 * or narrowing the window as the list fills and empties.
 */
#include "app/upload_pump.h"

namespace quill {

void ApplyWideningRule(WindowLayout& layout, size_t entries, bool uploading) {
    // Example: width 800 with one entry while uploading becomes 1304; a width of exactly 900
    // counts as neither narrow nor wide and is never changed.
    if (layout.Width() < kWideThreshold && entries >= 1 && (uploading || entries > 1)) {
        layout.SetWidth(layout.Width() + kPendingPanelWidth);
    }
}

UploadPump::UploadPump(PendingQueue& queue, WindowLayout& layout, PumpTimer& timer, Hooks hooks,
                       UploadStarter* starter)
    : queue_(queue), layout_(layout), timer_(timer), hooks_(std::move(hooks)), starter_(starter) {}

void UploadPump::Tick() {
    // The tick is only recorded here; HandlingScope re-arms the timer when SetUpload returns.
    if (handling_) {
        tickWhileHandling_ = true;
        return;
    }
    if (Uploading()) {
        return;
    }
    if (queue_.empty()) {
        if (hooks_.closeAppAfterUpload && hooks_.closeAppAfterUpload() && hooks_.terminate) {
            hooks_.terminate();
        }
        return;
    }
    if (starter_ == nullptr) {
        return;
    }
    // The queue was checked to be non-empty above, so TakeFirst holds a path here.
    const std::string path = *queue_.TakeFirst();
    if (layout_.Width() > kWideThreshold && queue_.empty() && layout_.Height() < kLogShownHeight) {
        layout_.SetWidth(layout_.Width() - kPendingPanelWidth);
    }
    struct HandlingScope {
        UploadPump& pump;
        explicit HandlingScope(UploadPump& p) : pump(p) { pump.handling_ = true; }
        // Runs whether SetUpload returns or throws, so handling_ is always reset.
        ~HandlingScope() {
            pump.handling_ = false;
            if (pump.tickWhileHandling_) {
                pump.tickWhileHandling_ = false;
                pump.timer_.Arm();
            }
        }
    } scope(*this);
    starter_->SetUpload(path);
}

}  // namespace quill
