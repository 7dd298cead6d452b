#pragma once

#include <exception>
#include <utility>

#include "platform/prompts.h"

namespace quill {

// The wrapper at every event boundary (a GUI slot, a timer tick, a command-line command):
// runs `work` and shows any error's text in the standard error box; the program goes on.
template <typename Work>
void Guarded(Prompts& prompts, Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& e) {
        prompts.ShowError(e.what());
    }
}

}  // namespace quill
