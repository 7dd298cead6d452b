/*
 * Bends a Shift drag without keeping any state: both functions take the anchor and the pointer
 * position and return the constrained point.
 */
#include "annotate/constraints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quill {

// Example: anchor (10,10) to (4,17) gives dx -6, dy 7, side 7, so the corner is (3,17).
Point SquareCorner(Point anchor, Point to) {
    const int dx = to.x - anchor.x;
    const int dy = to.y - anchor.y;
    const int side = std::max(std::abs(dx), std::abs(dy));
    return {anchor.x + (dx < 0 ? -side : side), anchor.y + (dy < 0 ? -side : side)};
}

// A drag of zero length or a step of zero or less returns `to` unchanged. Example: (0,0) to (10,1)
// with a 15 degree step is about 5.7 degrees, which rounds to 0, giving (10,0).
Point AngleStepEnd(Point anchor, Point to, int stepDegrees) {
    const double dx = to.x - anchor.x;
    const double dy = to.y - anchor.y;
    const double length = std::hypot(dx, dy);
    if (length == 0 || stepDegrees <= 0) {
        return to;
    }
    const double step = stepDegrees * std::numbers::pi / 180;
    const double angle = std::round(std::atan2(dy, dx) / step) * step;
    return {anchor.x + static_cast<int>(std::lround(length * std::cos(angle))),
            anchor.y + static_cast<int>(std::lround(length * std::sin(angle)))};
}

}  // namespace quill
