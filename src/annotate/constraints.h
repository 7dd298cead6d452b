#pragma once

#include "support/geometry.h"

namespace quill {

// What Shift does to a drag from `anchor` to `to`.

// The far corner of a square: the larger of the two extents on both axes, each in the
// direction the pointer went (a rectangle becomes a square, an ellipse a circle).
Point SquareCorner(Point anchor, Point to);

// The end of a line of the same length whose angle is the nearest multiple of `stepDegrees`.
Point AngleStepEnd(Point anchor, Point to, int stepDegrees = 15);

}  // namespace quill
