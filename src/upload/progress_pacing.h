#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace quill {

// Which positions of a transfer are worth showing. Pieces go out far faster than a window
// can repaint its bar (and a taskbar button its badge): a position is shown only when the
// last one shown is at least an interval old, while the start and the end of the body are
// always shown, so the bar never stops short of where the transfer got.
class ProgressPacing {
public:
    using Clock = std::chrono::steady_clock;
    explicit ProgressPacing(std::chrono::milliseconds interval) : interval_(interval) {}

    // A new body of `maximum` bytes; its start is shown next.
    void Restart(uint64_t maximum);
    // True when `position` (reached at `now`) is to be shown; it then counts as shown.
    bool Show(uint64_t position, Clock::time_point now);

private:
    std::chrono::milliseconds interval_;
    uint64_t maximum_ = 0;
    std::optional<Clock::time_point> lastShown_;
};

}  // namespace quill
