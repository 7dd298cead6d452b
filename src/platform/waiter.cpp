#include "platform/waiter.h"

#include <thread>

namespace quill {

void SleepingWaiter::Pump(std::chrono::milliseconds slice) {
    std::this_thread::sleep_for(slice);
}

}  // namespace quill
