#include <sys/resource.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <thread>

#include "fakes/recording_waiter.h"
#include "platform/qt/qt_desktop.h"
#include "platform/thread_slice.h"

namespace quill {
namespace {

using namespace std::chrono_literals;
using testing::RecordingWaiter;

constexpr std::chrono::milliseconds kForever = 1min;

// The window's events run during the wait, and a ring from a worker ends it.
TEST(QtWaiter, RunsEventsUntilAnotherThreadRings) {
    QtWaiter waiter;
    Bell bell;
    std::atomic<bool> eventRan{false};
    QTimer::singleShot(0, [&] { eventRan = true; });
    std::jthread ringer([&] {
        while (!eventRan) {
            std::this_thread::yield();
        }
        bell.Ring();
    });
    EXPECT_TRUE(waiter.WaitFor(bell, kForever));
    EXPECT_TRUE(eventRan);
}

TEST(QtWaiter, EndsAtItsTimeWithoutARingAndKeepsAnEarlyRing) {
    QtWaiter waiter;
    Bell bell;
    EXPECT_FALSE(waiter.WaitFor(bell, 1ms));
    bell.Ring();
    EXPECT_TRUE(waiter.WaitFor(bell, kForever));
    EXPECT_FALSE(waiter.WaitFor(bell, 0ms));
}

TEST(QtWaiter, RunOffThreadIsWokenByTheWorksEnd) {
    RecordingWaiter<QtWaiter> waiter;
    const int result = waiter.RunOffThread([&] {
        while (waiter.started == 0) {
            std::this_thread::yield();
        }
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_THAT(waiter.Ends(), ::testing::ElementsAre(true));
}

// The window's thread comes first: the work it waits for runs at a lower priority.
TEST(QtWaiter, WorkRunsBelowTheWindowsPriority) {
    QtWaiter waiter;
    const auto priority = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); };
    EXPECT_GT(waiter.RunOffThread(priority), priority());
}

// The window's thread asks for a short slice, so it runs soon after it wakes; the work it
// waits for keeps the usual one.
TEST(QtWaiter, TheWindowsThreadRunsInShortSlices) {
    QtWaiter waiter;
    const uint64_t windows = SliceOfThisThread();
    if (windows == 0) {
        GTEST_SKIP() << "this kernel takes no slice for ordinary threads";
    }
    EXPECT_EQ(windows, 500'000u);
    EXPECT_GT(waiter.RunOffThread(SliceOfThisThread), windows);
}

// A wait started by an event inside another wait ends first; the outer one still ends on
// its own ring.
TEST(QtWaiter, NestedWaitsEndOnTheirOwnRings) {
    QtWaiter waiter;
    Bell outer;
    Bell inner;
    bool innerRung = false;
    QTimer::singleShot(0, [&] {
        std::jthread ringer([&] { inner.Ring(); });
        innerRung = waiter.WaitFor(inner, kForever);
        outer.Ring();
    });
    EXPECT_TRUE(waiter.WaitFor(outer, kForever));
    EXPECT_TRUE(innerRung);
}

}  // namespace
}  // namespace quill
