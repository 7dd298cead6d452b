#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/waiter.h"

namespace quill::testing {

// A real waiter that records how each of its waits ended: true when the bell woke it,
// false when its time ran out. `started` counts waits begun, for work that must still be
// running once the caller waits.
template <typename Inner>
class RecordingWaiter : public Waiter {
public:
    std::atomic<int> started{0};

    bool WaitFor(Bell& bell, std::chrono::milliseconds atMost) override {
        ++started;
        const bool rung = inner_.WaitFor(bell, atMost);
        std::lock_guard lock(mutex_);
        ends_.push_back(rung);
        return rung;
    }
    std::vector<bool> Ends() {
        std::lock_guard lock(mutex_);
        return ends_;
    }

private:
    Inner inner_;
    std::mutex mutex_;
    std::vector<bool> ends_;
};

}  // namespace quill::testing
