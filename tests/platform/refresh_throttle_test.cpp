#include "platform/refresh_throttle.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

using namespace std::chrono_literals;
using Clock = RefreshThrottle::Clock;

TEST(RefreshThrottle, AtMostOneRefreshPerIntervalAndNoChangeLost) {
    RefreshThrottle throttle(200ms);
    const Clock::time_point t0 = Clock::now();
    // The first change is shown at once.
    EXPECT_EQ(throttle.Changed(t0), t0);
    throttle.Refreshed(t0);
    // A change 50 ms later waits for the end of the interval; more changes meanwhile ride
    // along with that refresh.
    EXPECT_EQ(throttle.Changed(t0 + 50ms), t0 + 200ms);
    EXPECT_EQ(throttle.Changed(t0 + 120ms), std::nullopt);
    throttle.Refreshed(t0 + 200ms);
    // After a quiet spell a change is shown at once again.
    EXPECT_EQ(throttle.Changed(t0 + 700ms), t0 + 700ms);
    // A change that arrives before a refresh that was due at once still gets shown.
    EXPECT_EQ(throttle.Changed(t0 + 701ms), std::nullopt);
    throttle.Refreshed(t0 + 702ms);
    EXPECT_EQ(throttle.Changed(t0 + 703ms), t0 + 902ms);
}

}  // namespace
}  // namespace quill
