#pragma once

#include <cstddef>

#include "annotate/annotation.h"
#include "annotate/editor_input.h"
#include "support/geometry.h"

namespace quill {

// A drag of the select tool on an item: moving it whole or by one of its handles.
struct ItemDrag {
    size_t index = 0;
    Handle handle = Handle::Move;
    Point anchor;         // where the drag began
    Annotation original;  // the item as it was then
};

// The item with the drag at `input`. Shift keeps a resized rectangle or ellipse square
// (corner handles) and a line's or arrow's angle at 15-degree steps.
Annotation DraggedItem(const ItemDrag& drag, const PointerInput& input);

}  // namespace quill
