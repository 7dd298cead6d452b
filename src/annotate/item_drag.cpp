/*
 * Turns a select-tool drag into the item it would make at the pointer, always starting from the
 * drag's saved original rather than the previous frame. A Move drag translates the original by the
 * pointer's offset from the anchor; any other handle resizes it to the pointer. With shift held,
 * the resize target is constrained first.
 */
#include "annotate/item_drag.h"

#include <optional>

#include "annotate/annotation_geometry.h"
#include "annotate/constraints.h"

namespace quill {

namespace {

// The corner across the rectangle from the one `handle` drags; nothing for other handles.
std::optional<Point> OppositeCorner(const Rect& r, Handle handle) {
    switch (handle) {
        case Handle::TopLeft:
            return Point{r.Right(), r.Bottom()};
        case Handle::TopRight:
            return Point{r.x, r.Bottom()};
        case Handle::BottomRight:
            return Point{r.x, r.y};
        case Handle::BottomLeft:
            return Point{r.Right(), r.y};
        default:
            return std::nullopt;
    }
}

// Only two-point items are constrained. An end handle's angle is stepped about the other, fixed
// end. A corner handle is squared against the opposite corner. Edge-middle handles find no corner,
// so they stay free.
Point Constrained(const Annotation& item, Handle handle, Point to) {
    if (item.points.size() != 2) {
        return to;
    }
    if (handle == Handle::Start) {
        return AngleStepEnd(item.points[1], to);
    }
    if (handle == Handle::End) {
        return AngleStepEnd(item.points[0], to);
    }
    const auto opposite = OppositeCorner(RectBetween(item.points[0], item.points[1]), handle);
    return opposite ? SquareCorner(*opposite, to) : to;
}

}  // namespace

Annotation DraggedItem(const ItemDrag& drag, const PointerInput& input) {
    if (drag.handle == Handle::Move) {
        return Translated(drag.original, {input.at.x - drag.anchor.x, input.at.y - drag.anchor.y});
    }
    // Shift only affects resizing; a Move drag is never constrained.
    const Point to = input.shift ? Constrained(drag.original, drag.handle, input.at) : input.at;
    return Resized(drag.original, drag.handle, to);
}

}  // namespace quill
