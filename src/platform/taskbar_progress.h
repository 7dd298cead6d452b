#pragma once

#include <cstdint>

namespace quill {

enum class TaskbarState { NoProgress, Indeterminate, Normal, Error, Paused };

// Progress on the program's taskbar button (the launcher entry on Linux desktops).
class TaskbarProgress {
public:
    virtual ~TaskbarProgress() = default;
    virtual void SetProgress(uint64_t completed, uint64_t total) = 0;
    virtual void SetState(TaskbarState state) = 0;
};

}  // namespace quill
