/*
 * Runs one piece of queued work per wait before handing the wait to the inner Waiter.
 */
#include "app/idle_work_waiter.h"

#include <algorithm>

namespace quill {

IdleWorkWaiter::IdleWorkWaiter(Waiter& inner, std::deque<std::function<void()>> work)
    : inner_(inner), work_(std::move(work)) {}

bool IdleWorkWaiter::WaitFor(Bell& bell, std::chrono::milliseconds atMost) {
    if (work_.empty()) {
        return inner_.WaitFor(bell, atMost);
    }
    if (bell.TakeRing()) {
        return true;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::function<void()> next = std::move(work_.front());
    work_.pop_front();
    next();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // The inner wait gets only the time that remains. With atMost at 100 ms, work taking 30 ms
    // leaves 70 ms, and work taking 150 ms leaves 0.
    return inner_.WaitFor(bell, std::max(atMost - spent, std::chrono::milliseconds(0)));
}

}  // namespace quill
