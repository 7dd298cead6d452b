#include "platform/file_saver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "fixtures/user_dirs.h"
#include "support/errors.h"
#include "support/file_io.h"

namespace quill {
namespace {

// A plain waiter whose first wait runs `duringFirstWait` (as an event would), while the
// first worker is held back until that is done: the first save reaches its worker last.
class NestingWaiter : public Waiter {
public:
    std::function<void()> duringFirstWait;

    void OnWorkerThread() override {
        if (workers_++ == 0) {
            while (!nestedDone_) {
                std::this_thread::yield();
            }
        }
    }
    bool WaitFor(Bell& bell, std::chrono::milliseconds atMost) override {
        if (duringFirstWait) {
            std::function<void()> nested = std::move(duringFirstWait);
            duringFirstWait = nullptr;
            // The first save's worker is the one held back only once it has arrived; a
            // nested save's worker that came first would be held instead, and never freed.
            while (workers_ == 0) {
                std::this_thread::yield();
            }
            nested();
            nestedDone_ = true;
        }
        return inner_.WaitFor(bell, atMost);
    }

private:
    SleepingWaiter inner_;
    std::atomic<int> workers_{0};
    std::atomic<bool> nestedDone_{false};
};

class FileSaverTest : public testing::UserDirsTest {};

TEST_F(FileSaverTest, TheSaveStartedLastWinsWhenSavesOverlap) {
    NestingWaiter waiter;
    FileSaver saver(&waiter);
    const std::string path = dirs_.root() + "/log";
    waiter.duringFirstWait = [&] { saver.Save(path, "newer"); };
    saver.Save(path, "older");
    EXPECT_EQ(ReadFileBytes(path), "newer");
    saver.Save(path, "newest");  // later saves are written again
    EXPECT_EQ(ReadFileBytes(path), "newest");
}

class ThreadRecordingWaiter : public SleepingWaiter {
public:
    std::thread::id worker;
    void OnWorkerThread() override { worker = std::this_thread::get_id(); }
};

TEST_F(FileSaverTest, WritesOffTheCallersThreadAndReportsFailureOnIt) {
    ThreadRecordingWaiter waiter;
    FileSaver saver(&waiter);
    const std::string path = dirs_.root() + "/pages";
    saver.Save(path, "a\tb\n", 0600);
    EXPECT_EQ(ReadFileBytes(path), "a\tb\n");
    EXPECT_NE(waiter.worker, std::thread::id());
    EXPECT_NE(waiter.worker, std::this_thread::get_id());
    EXPECT_THROW(saver.Save(dirs_.root() + "/missing/folder/log", "x"), FileError);
}

// A damaged file is moved aside on the worker too; the name it got comes back, and a file
// that is not there is nothing to keep.
TEST_F(FileSaverTest, KeepsAFileAsideOffTheCallersThread) {
    ThreadRecordingWaiter waiter;
    FileSaver saver(&waiter);
    const std::string path = dirs_.root() + "/log";
    WriteFileAtomic(path, "damaged");
    const std::string aside = saver.KeepAside(path);
    EXPECT_NE(waiter.worker, std::thread::id());
    EXPECT_NE(waiter.worker, std::this_thread::get_id());
    ASSERT_FALSE(aside.empty());
    EXPECT_NE(aside, path);
    EXPECT_EQ(ReadFileBytes(aside), "damaged");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(saver.KeepAside(path), "");
}

}  // namespace
}  // namespace quill
