/*
 * Implements the coalescing bell with one flag and a condition variable under a single mutex; the
 * sleeping waiter just blocks on the bell.
 */
#include "platform/waiter.h"

namespace quill {

void Bell::Ring() {
    std::lock_guard lock(mutex_);
    if (pending_) {
        return;  // already on its way to the waiter
    }
    pending_ = true;
    // onRing_ runs while the lock is held, so it must not ring this bell, because the mutex is not
    // recursive.
    rung_.notify_all();
    if (onRing_) {
        onRing_();
    }
}

bool Bell::TakeRing() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, false);
}

bool Bell::WaitForRing(std::chrono::milliseconds atMost) {
    std::unique_lock lock(mutex_);
    // The predicate lets a ring that came before the wait end it at once; exchange then clears the
    // flag whether or not it was set.
    rung_.wait_for(lock, atMost, [this] { return pending_; });
    return std::exchange(pending_, false);
}

void Bell::OnRing(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    onRing_ = std::move(call);
}

bool SleepingWaiter::WaitFor(Bell& bell, std::chrono::milliseconds atMost) {
    return bell.WaitForRing(atMost);
}

}  // namespace quill
