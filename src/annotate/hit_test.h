#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "annotate/annotation.h"
#include "annotate/canvas.h"
#include "annotate/editor_input.h"
#include "support/geometry.h"

namespace quill {

// Whether `at` touches the item: a filled shape or a text anywhere inside, a stroke within
// half its width plus `tolerance` pixels (so a hairline can still be picked).
bool ItemContains(const Annotation& item, Point at, int tolerance, const TextMetrics& metrics);

// The topmost item (the last drawn) that `at` touches.
std::optional<size_t> ItemAt(const std::vector<Annotation>& items, Point at, int tolerance,
                             const TextMetrics& metrics);

// One grip of a selected item: what it drags and its centre.
struct Grip {
    Handle handle = Handle::None;
    Point centre;
    friend bool operator==(const Grip&, const Grip&) = default;
};

// A selected item's grips: a rectangle's or ellipse's corners and edge middles, a line's or
// arrow's two ends; the corners of its bounds (to move it) for the rest.
std::vector<Grip> GripsOf(const Annotation& item, const TextMetrics& metrics);

// The square a grip is drawn as, `size` pixels on each side.
Rect GripSquare(Point centre, int size);

// The handle whose square holds `at`, else Move when `at` touches the item, else None.
Handle HandleOn(const Annotation& item, Point at, int gripSize, int tolerance,
                const TextMetrics& metrics);

}  // namespace quill
