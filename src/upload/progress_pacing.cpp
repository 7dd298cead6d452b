/*
 * Throttles progress updates by elapsed time, while letting the start and the end through.
 */
#include "upload/progress_pacing.h"

namespace quill {

void ProgressPacing::Restart(uint64_t maximum) {
    maximum_ = maximum;
    lastShown_.reset();
}

bool ProgressPacing::Show(uint64_t position, Clock::time_point now) {
    const bool due = !lastShown_ || now - *lastShown_ >= interval_;
    // When not due, a position is held back unless it is 0 or at or past the maximum.
    if (!due && position != 0 && position < maximum_) {
        return false;
    }
    lastShown_ = now;
    return true;
}

}  // namespace quill
