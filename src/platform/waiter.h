#pragma once

#include <chrono>
#include <exception>
#include <future>
#include <utility>

namespace quill {

// How a synchronous call waits without freezing the program: the GUI processes its events
// in short slices, headless runs and tests simply sleep.
class Waiter {
public:
    virtual ~Waiter() = default;
    // Lets the rest of the program run for at most `slice`.
    virtual void Pump(std::chrono::milliseconds slice) = 0;

    // Runs CPU-heavy `work` on a worker thread while pumping; returns its result or rethrows
    // its exception.
    template <typename Work>
    auto RunOffThread(Work&& work) -> decltype(work()) {
        auto future = std::async(std::launch::async, std::forward<Work>(work));
        while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            Pump(std::chrono::milliseconds(5));
            future.wait_for(std::chrono::milliseconds(1));
        }
        return future.get();
    }
};

// For the headless mode and tests: nothing else to run, so it just sleeps.
class SleepingWaiter : public Waiter {
public:
    void Pump(std::chrono::milliseconds slice) override;
};

}  // namespace quill
