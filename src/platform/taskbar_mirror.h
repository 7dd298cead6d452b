#pragma once

#include <cstdint>

#include "platform/taskbar_progress.h"

namespace quill {

// Upload progress mirrored on the program's taskbar button. Without a taskbar facility
// (`taskbar` null: no session bus) every call does nothing.
class TaskbarMirror {
public:
    explicit TaskbarMirror(TaskbarProgress* taskbar) : taskbar_(taskbar) {}

    bool TaskbarAvailable() const { return taskbar_ != nullptr; }
    // The state last set through SetTaskbarMode or DisableTaskbarProgress.
    TaskbarState LastTaskbarstatus() const { return last_; }

    // Shows `current` of `total`; the state is left as it is.
    void SetTaskbarProgress(uint64_t current, uint64_t total);
    // Sets `mode` when it differs from the last state set.
    void SetTaskbarMode(TaskbarState mode);
    // Removes the progress when a state other than "no progress" was set.
    void DisableTaskbarProgress();
    // After a chunk of an upload was sent: mirrors the bar's position unless the taskbar
    // shows indeterminate progress.
    void ShowSendProgress(uint64_t position, uint64_t maximum);

private:
    TaskbarProgress* taskbar_;
    TaskbarState last_ = TaskbarState::NoProgress;
};

}  // namespace quill
