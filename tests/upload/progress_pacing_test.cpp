#include "upload/progress_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace quill {
namespace {

using namespace std::chrono_literals;
using Clock = ProgressPacing::Clock;

struct Step {
    std::chrono::milliseconds at;
    uint64_t position;
    bool shown;
};

// Positions of one 1000-byte body with a 40 ms interval: within an interval of the last
// shown position only the start and the end get through; a position once the interval has
// passed is shown and starts the next interval.
TEST(ProgressPacing, ShowsAPositionPerIntervalAndAlwaysTheStartAndTheEnd) {
    const std::vector<Step> steps = {
        {0ms, 0, true},     {1ms, 100, false},  {39ms, 200, false}, {40ms, 300, true},
        {41ms, 0, true},    {50ms, 400, false}, {81ms, 500, true},  {82ms, 600, false},
        {83ms, 1000, true}, {84ms, 1000, true}, {90ms, 1200, true},
    };
    ProgressPacing pacing(40ms);
    pacing.Restart(1000);
    const Clock::time_point start = Clock::now();
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.at.count() << " ms, " << step.position);
        EXPECT_EQ(pacing.Show(step.position, start + step.at), step.shown);
    }
}

// A new body forgets the last one's interval, and a body of unknown size shows everything.
TEST(ProgressPacing, RestartShowsTheNextBodyAtOnce) {
    ProgressPacing pacing(40ms);
    const Clock::time_point now = Clock::now();
    pacing.Restart(1000);
    EXPECT_TRUE(pacing.Show(500, now));
    EXPECT_FALSE(pacing.Show(600, now + 1ms));
    pacing.Restart(1000);
    EXPECT_TRUE(pacing.Show(10, now + 2ms));
    pacing.Restart(0);
    EXPECT_TRUE(pacing.Show(10, now + 3ms));
    EXPECT_TRUE(pacing.Show(20, now + 4ms));
}

}  // namespace
}  // namespace quill
