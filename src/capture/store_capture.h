#pragma once

#include <functional>
#include <string>

namespace quill {

// Where a capture was stored, or why it was not.
struct StoreOutcome {
    std::string path;     // the stored copy; empty when nothing was stored
    std::string failure;  // why the copy failed, for the standard error box; empty: none
    bool operator==(const StoreOutcome&) const = default;
};

// Copies processed captures into the captures folder under names that never overwrite.
class CaptureStore {
public:
    // `random` gives numbers in 0..99998 (a generator seeded once per run).
    explicit CaptureStore(std::function<int()> random);

    // Copies `source` into `capturesFolder` (ends in "/") under the source's file name;
    // while that name is taken, a random number goes in front of the current name. The
    // source stays. A missing captures folder is created; a copy that still fails comes
    // back as the failure, which the caller shows in the standard error box, so a
    // capture-only user learns that nothing was stored. Nothing to copy, or nowhere to
    // copy it, stores nothing and is no failure.
    StoreOutcome StoreCapture(const std::string& source, const std::string& capturesFolder);

private:
    std::function<int()> random_;
};

// Random numbers in 0..99998 from a generator seeded once, at the call.
std::function<int()> SeededCaptureRandom();

}  // namespace quill
