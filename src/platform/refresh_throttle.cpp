/*
 * Changed schedules at most one pending refresh; Refreshed records its time and allows the next
 * one.
 */
#include "platform/refresh_throttle.h"

namespace quill {

std::optional<RefreshThrottle::Clock::time_point> RefreshThrottle::Changed(Clock::time_point now) {
    if (scheduled_) {
        return std::nullopt;
    }
    scheduled_ = true;
    // Example: with an interval of 100 ms and a refresh at 0, a change at 30 is scheduled for 100.
    if (!last_ || now - *last_ >= interval_) {
        return now;
    }
    return *last_ + interval_;
}

void RefreshThrottle::Refreshed(Clock::time_point now) {
    last_ = now;
    scheduled_ = false;
}

}  // namespace quill
