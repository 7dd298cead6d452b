#pragma once

#include <deque>
#include <functional>

#include "platform/waiter.h"

namespace quill {

// A Waiter that spends the waiting thread's idle time on queued work before it waits: each
// wait first runs the next piece of work (unless the bell has already rung), then waits for
// the rest of its time through `inner`. The headless program loads its modules this way
// while the picture is read and prepared on worker threads: a module loaded on a thread of
// its own would hold the C library's loader lock, which every new thread needs to start,
// and so would delay the picture work instead of overlapping it.
class IdleWorkWaiter : public Waiter {
public:
    IdleWorkWaiter(Waiter& inner, std::deque<std::function<void()>> work);
    bool WaitFor(Bell& bell, std::chrono::milliseconds atMost) override;
    void OnWorkerThread() override { inner_.OnWorkerThread(); }

private:
    Waiter& inner_;
    std::deque<std::function<void()>> work_;  // run on the waiting thread, must not throw
};

}  // namespace quill
