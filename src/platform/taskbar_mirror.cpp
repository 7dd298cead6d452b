/*
 * Forwards progress and state to an optional taskbar, remembering the last state set so a repeated
 * mode is not sent again.
 */
#include "platform/taskbar_mirror.h"

namespace quill {

void TaskbarMirror::SetTaskbarProgress(uint64_t current, uint64_t total) {
    if (taskbar_ != nullptr) {
        taskbar_->SetProgress(current, total);
    }
}

void TaskbarMirror::SetTaskbarMode(TaskbarState mode) {
    // last_ changes only when a call reaches the taskbar, so without one it stays NoProgress.
    if (taskbar_ != nullptr && mode != last_) {
        taskbar_->SetState(mode);
        last_ = mode;
    }
}

void TaskbarMirror::DisableTaskbarProgress() {
    if (taskbar_ != nullptr && last_ != TaskbarState::NoProgress) {
        taskbar_->SetState(TaskbarState::NoProgress);
        last_ = TaskbarState::NoProgress;
    }
}

void TaskbarMirror::ShowSendProgress(uint64_t position, uint64_t maximum) {
    // Only last_ is checked here; SetTaskbarProgress then skips a null taskbar.
    if (last_ != TaskbarState::Indeterminate) {
        SetTaskbarProgress(position, maximum);
    }
}

}  // namespace quill
