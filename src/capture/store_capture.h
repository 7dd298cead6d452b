#pragma once

#include <functional>
#include <string>

#include "platform/prompts.h"

namespace quill {

// Copies processed captures into the captures folder under names that never overwrite.
class CaptureStore {
public:
    // `random` gives numbers in 0..99998 (a generator seeded once per run).
    CaptureStore(Prompts& prompts, std::function<int()> random);

    // Copies `source` into `capturesFolder` (ends in "/") under the source's file name;
    // while that name is taken, a random number goes in front of the current name. The
    // source stays. A missing captures folder is created; a copy that still fails is shown
    // in the standard error box, so a capture-only user learns that nothing was stored.
    // Returns the stored copy's path, or an empty text.
    std::string StoreCapture(const std::string& source, const std::string& capturesFolder);

private:
    Prompts& prompts_;
    std::function<int()> random_;
};

// Random numbers in 0..99998 from a generator seeded once, at the call.
std::function<int()> SeededCaptureRandom();

}  // namespace quill
