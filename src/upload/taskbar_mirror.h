#pragma once

#include <cstdint>

#include "platform/taskbar_progress.h"
#include "upload/http_client.h"
#include "upload/upload_view.h"

namespace quill {

// The taskbar button's progress, remembering the state last set so that a state is sent
// only when it changes (SetTaskbarMode, DisableTaskbarProgress).
class TaskbarMirror {
public:
    explicit TaskbarMirror(TaskbarProgress& taskbar) : taskbar_(taskbar) {}
    void SetTaskbarProgress(uint64_t current, uint64_t total) {
        taskbar_.SetProgress(current, total);
    }
    void SetTaskbarMode(TaskbarState state);
    void DisableTaskbarProgress();
    TaskbarState LastTaskbarstatus() const { return last_; }

private:
    TaskbarProgress& taskbar_;
    TaskbarState last_ = TaskbarState::NoProgress;
};

// The send-progress handler of the upload client: advances the progress bar by each piece
// sent and mirrors it on the taskbar. Attaches itself to the client's OnSendData.
class SendProgress {
public:
    SendProgress(HttpClient& http, UploadView& view, TaskbarMirror& taskbar);
    // Called by the service clients before sending: maximum := body size, position := 0.
    void Start(uint64_t bodySize);

private:
    void Advance(size_t length);

    UploadView& view_;
    TaskbarMirror& taskbar_;
    uint64_t position_ = 0;
    uint64_t max_ = 0;
};

}  // namespace quill
