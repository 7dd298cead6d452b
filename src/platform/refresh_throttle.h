#pragma once

#include <chrono>
#include <optional>

namespace quill {

// Spaces out the refreshes of one picture that follows a changing source: at most one
// refresh per interval, and a change never goes unshown.
class RefreshThrottle {
public:
    using Clock = std::chrono::steady_clock;
    explicit RefreshThrottle(std::chrono::milliseconds interval) : interval_(interval) {}

    // The source changed at `now`. Returns when to refresh: `now` when the last refresh is
    // at least an interval old, the end of that interval otherwise, and nothing when a
    // refresh is already due that will show this change.
    std::optional<Clock::time_point> Changed(Clock::time_point now);
    // The picture was refreshed at `now`.
    void Refreshed(Clock::time_point now);

private:
    std::chrono::milliseconds interval_;
    std::optional<Clock::time_point> last_;
    bool scheduled_ = false;
};

}  // namespace quill
