#pragma once

#include <vector>

#include "annotate/annotation.h"
#include "annotate/canvas.h"
#include "annotate/editor_input.h"
#include "support/geometry.h"

namespace quill {

// The rectangle between two opposite corners, whichever way round they are given.
Rect RectBetween(Point a, Point b);

// `r` grown by `by` pixels on every side.
Rect Inflated(const Rect& r, int by);

// The union of two areas where an empty one counts as nothing.
Rect UnionOf(const Rect& a, const Rect& b);

// The pixels an item paints, its stroke width and an arrow's head included. Text is
// measured; an empty text still covers a caret's height.
Rect ItemBounds(const Annotation& item, const TextMetrics& metrics);

// An arrow's head: the triangle with its tip at `end`, sized for the stroke width and
// never longer than the arrow.
std::vector<Point> ArrowHead(Point start, Point end, int width);
// Where an arrow's shaft stops so its round cap stays inside the head.
Point ArrowShaftEnd(Point start, Point end, int width);

// The item moved by `delta`.
Annotation Translated(const Annotation& item, Point delta);

// The item with the part that `handle` drags put at `to`: an edge or corner of a rectangle
// or ellipse, an end of a line or arrow. Other handles leave the item as it is.
Annotation Resized(const Annotation& item, Handle handle, Point to);

}  // namespace quill
