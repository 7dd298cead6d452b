/*
 * Combines rectangles edge by edge through Rect::FromEdges: Intersection takes the inner edges,
 * Bounds the outer ones.
 */
#include "support/geometry.h"

#include <algorithm>

namespace quill {

Rect Intersection(const Rect& a, const Rect& b) {
    const Rect common =
        Rect::FromEdges(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.Right(), b.Right()),
                        std::min(a.Bottom(), b.Bottom()));
    // Disjoint rectangles give a width or height below one here, replaced by Rect{}.
    return common.Empty() ? Rect{} : common;
}

Rect Bounds(const Rect& a, const Rect& b) {
    return Rect::FromEdges(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.Right(), b.Right()),
                           std::max(a.Bottom(), b.Bottom()));
}

}  // namespace quill
