#include "queue/upload_pump.h"

namespace quill {

UploadPump::UploadPump(PendingQueue& queue, PumpTimer& timer, Hooks hooks, UploadStarter& starter)
    : queue_(queue), timer_(timer), hooks_(std::move(hooks)), starter_(starter) {}

void UploadPump::Tick() {
    // A nested tick while a file is still being prepared would overtake it; the tick after
    // that file comes from the re-arming below.
    if (handling_ || Uploading()) {
        return;
    }
    if (queue_.empty()) {
        if (hooks_.closeAppAfterUpload && hooks_.closeAppAfterUpload() && hooks_.terminate) {
            hooks_.terminate();
        }
        return;
    }
    const UploadRequest request = *queue_.TakeFirst();
    struct HandlingScope {
        UploadPump& pump;
        explicit HandlingScope(UploadPump& p) : pump(p) { pump.handling_ = true; }
        ~HandlingScope() {
            pump.handling_ = false;
            pump.timer_.Arm();
        }
        HandlingScope(const HandlingScope&) = delete;
        HandlingScope& operator=(const HandlingScope&) = delete;
    } scope(*this);
    starter_.SetUpload(request);
}

}  // namespace quill
