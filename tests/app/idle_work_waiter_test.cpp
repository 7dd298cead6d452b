#include "app/idle_work_waiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace quill {
namespace {

using std::chrono::milliseconds;

TEST(IdleWorkWaiterTest, RunsOnePieceOfWorkPerWaitOnTheWaitingThread) {
    std::vector<int> done;
    std::vector<std::thread::id> threads;
    SleepingWaiter sleeping;
    IdleWorkWaiter waiter(sleeping, {[&] {
                                         done.push_back(1);
                                         threads.push_back(std::this_thread::get_id());
                                     },
                                     [&] {
                                         done.push_back(2);
                                         threads.push_back(std::this_thread::get_id());
                                     }});
    Bell bell;
    EXPECT_FALSE(waiter.WaitFor(bell, milliseconds(1)));
    EXPECT_EQ(done, std::vector<int>{1});
    EXPECT_FALSE(waiter.WaitFor(bell, milliseconds(1)));
    EXPECT_FALSE(waiter.WaitFor(bell, milliseconds(1)));
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
    EXPECT_EQ(threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

TEST(IdleWorkWaiterTest, ARingBeforeTheWaitEndsItWithoutWorkAndOneDuringTheWorkAtOnce) {
    int done = 0;
    Bell bell;
    SleepingWaiter sleeping;
    IdleWorkWaiter waiter(sleeping, {[&] { ++done; },
                                     [&] {
                                         ++done;
                                         bell.Ring();  // the worker ends while the work runs
                                     }});
    bell.Ring();
    EXPECT_TRUE(waiter.WaitFor(bell, milliseconds(60000)));
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(waiter.WaitFor(bell, milliseconds(1)));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(waiter.WaitFor(bell, milliseconds(60000)));
    EXPECT_EQ(done, 2);
}

// The point of the waiter: the worker a wait is for is already running while the idle work
// is done, so the work overlaps it instead of delaying its start.
TEST(IdleWorkWaiterTest, TheWorkerRunsWhileTheIdleWorkIsDone) {
    std::promise<void> workerStarted;
    std::future<void> started = workerStarted.get_future();
    // The worker ends only once the idle work began: a worker done first leaves none to do.
    std::promise<void> idleWorkBegan;
    std::future<void> began = idleWorkBegan.get_future();
    bool sawWorker = false;
    SleepingWaiter sleeping;
    IdleWorkWaiter waiter(sleeping, {[&] {
                              idleWorkBegan.set_value();
                              sawWorker = started.wait_for(std::chrono::seconds(30)) ==
                                          std::future_status::ready;
                          }});
    const int result = waiter.RunOffThread([&] {
        workerStarted.set_value();
        began.wait_for(std::chrono::seconds(30));
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(sawWorker);
}

}  // namespace
}  // namespace quill
