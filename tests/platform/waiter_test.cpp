#include "platform/waiter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "fakes/recording_waiter.h"

namespace quill {
namespace {

using namespace std::chrono_literals;
using testing::RecordingWaiter;

// Long enough that a wait ending by time instead of by the ring shows as a failure.
constexpr std::chrono::milliseconds kForever = 1min;

TEST(Bell, RingsBeforeTheWaitAreKeptAndCoalesce) {
    SleepingWaiter waiter;
    Bell bell;
    bell.Ring();
    bell.Ring();
    EXPECT_TRUE(waiter.WaitFor(bell, kForever));
    EXPECT_FALSE(waiter.WaitFor(bell, 0ms));  // both rings were taken by the first wait
    EXPECT_FALSE(waiter.WaitFor(bell, 2ms));  // an unrung bell ends the wait at its time
}

TEST(Bell, RingFromAnotherThreadEndsTheWait) {
    SleepingWaiter waiter;
    Bell bell;
    std::jthread ringer([&] { bell.Ring(); });
    EXPECT_TRUE(waiter.WaitFor(bell, kForever));
}

TEST(RunOffThread, TheWorksEndWakesTheWaitAtOnce) {
    RecordingWaiter<SleepingWaiter> waiter;
    const int result = waiter.RunOffThread([&] {
        while (waiter.started == 0) {  // end only once the caller waits
            std::this_thread::yield();
        }
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_THAT(waiter.Ends(), ::testing::ElementsAre(true));
}

TEST(RunOffThread, RethrowsTheWorksExceptionAndRunsVoidWork) {
    SleepingWaiter waiter;
    EXPECT_THROW(waiter.RunOffThread([]() -> int { throw std::range_error("bad"); }),
                 std::range_error);
    std::thread::id ranOn;
    waiter.RunOffThread([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

// The last reference is dropped on a worker, so the buffer is freed there; one that is still
// shared is only let go of, and freed later by its last owner.
TEST(RunOffThread, ReleasesTheLastReferenceOnAWorker) {
    SleepingWaiter waiter;
    std::thread::id freedOn;
    auto owned = [&] {
        return std::shared_ptr<int>(new int(1), [&](int* p) {
            freedOn = std::this_thread::get_id();
            delete p;
        });
    };
    waiter.ReleaseOffThread(owned());
    EXPECT_NE(freedOn, std::thread::id());
    EXPECT_NE(freedOn, std::this_thread::get_id());

    freedOn = {};
    std::shared_ptr<int> kept = owned();
    waiter.ReleaseOffThread(kept);
    EXPECT_EQ(freedOn, std::thread::id()) << "still owned here";
    kept.reset();
    EXPECT_EQ(freedOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace quill
