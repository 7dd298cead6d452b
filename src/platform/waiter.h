#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace quill {

// Rung by any thread to wake whoever waits on it. Rings coalesce: a ring that comes while
// nobody waits is kept, and the next wait takes it and ends at once, so a ring is never
// lost between a check and the wait that follows it.
class Bell {
public:
    void Ring();

    // For Waiter implementations. Takes a pending ring; false when there was none.
    bool TakeRing();
    // Blocks until a ring (taken; true) or until `atMost` has passed (false).
    bool WaitForRing(std::chrono::milliseconds atMost);
    // A call a ring makes besides waking blocked waits, made under the bell's lock: once
    // cleared (nullptr), it is never called again. It must not ring this bell.
    void OnRing(std::function<void()> call);

private:
    std::mutex mutex_;
    std::condition_variable rung_;
    bool pending_ = false;
    std::function<void()> onRing_;
};

// How a synchronous call waits without freezing the program: the GUI runs its event loop
// until it is woken, headless runs and tests block on the bell.
class Waiter {
public:
    virtual ~Waiter() = default;

    // Lets the rest of the program run until `bell` rings (true; the ring is taken) or
    // `atMost` has passed (false).
    virtual bool WaitFor(Bell& bell, std::chrono::milliseconds atMost) = 0;

    // Called first on every worker thread that a wait is for (RunOffThread's, the HTTP
    // transfer's). The GUI lowers the thread's priority there, so that on a busy machine the
    // window's thread gets the processor before the work it waits for.
    virtual void OnWorkerThread() {}

    // Lets the rest of the program run for `slice` (0: what is pending now).
    void Pump(std::chrono::milliseconds slice) {
        Bell never;
        WaitFor(never, slice);
    }

    // Runs CPU-heavy `work` on a worker thread while the program runs; returns its result
    // or rethrows its exception as soon as it ends.
    template <typename Work>
    auto RunOffThread(Work&& work) -> decltype(work()) {
        using Result = decltype(work());
        Bell done;
        std::promise<Result> promise;
        std::future<Result> future = promise.get_future();
        {
            std::jthread worker([&] {
                OnWorkerThread();
                try {
                    if constexpr (std::is_void_v<Result>) {
                        work();
                        promise.set_value();
                    } else {
                        promise.set_value(work());
                    }
                } catch (...) {
                    promise.set_exception(std::current_exception());
                }
                done.Ring();
            });
            while (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                WaitFor(done, kLongestWait);
            }
        }  // joined: the worker no longer touches `done`
        return future.get();
    }

    // Drops `owner`'s reference; when it is the last one, on a worker thread, so that freeing
    // a large buffer (a decoded 4K picture: tens of MB handed back to the system, several
    // milliseconds) does not hold up the caller's thread.
    template <typename T>
    void ReleaseOffThread(std::shared_ptr<T> owner) {
        if (owner.use_count() == 1) {
            RunOffThread([&owner] { owner.reset(); });
        }
    }

private:
    // Only a guard: a wait normally ends on the ring.
    static constexpr std::chrono::milliseconds kLongestWait{1000};
};

// For the headless mode and tests: nothing else to run, so it blocks on the bell.
class SleepingWaiter : public Waiter {
public:
    bool WaitFor(Bell& bell, std::chrono::milliseconds atMost) override;
};

}  // namespace quill
