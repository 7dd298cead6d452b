#pragma once

#include <chrono>
#include <functional>

#include "platform/x11/x11_connection.h"

namespace quill::testing {

// Runs the connection's dispatch until `condition` holds or `deadline` passes.
inline bool DispatchUntil(X11Connection& x, const std::function<bool()>& condition,
                          std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        x.WaitAndDispatch(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace quill::testing
