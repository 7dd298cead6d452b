/*
 * Counts sent bytes and passes paced positions to the bar and the taskbar.
 */
#include "upload/send_progress.h"

namespace quill {

SendProgress::SendProgress(HttpClient& http, UploadView& view, TaskbarMirror& taskbar)
    : view_(view), taskbar_(taskbar) {
    // The client calls back into this object, so it must outlive the client's sends.
    http.OnSendData = [this](size_t length) { Advance(length); };
}

void SendProgress::Start(uint64_t bodySize) {
    max_ = bodySize;
    position_ = 0;
    pacing_.Restart(max_);
    // Marks the start as shown, so pieces sent within the next 40 ms are held back.
    pacing_.Show(0, ProgressPacing::Clock::now());
    view_.SetProgressMax(max_);
    view_.SetProgressPosition(0);
}

void SendProgress::Advance(size_t length) {
    position_ += length;
    if (!pacing_.Show(position_, ProgressPacing::Clock::now())) {
        return;
    }
    view_.SetProgressPosition(position_);
    taskbar_.ShowSendProgress(position_, max_);
}

}  // namespace quill
