/*
 * Works out the area an item paints and makes reshaped copies of items. PointsBox turns points
 * into a pixel box, TextBounds measures text through TextMetrics and grows it by the backdrop
 * margin, and ItemBounds picks between the two, adding an arrow's head and half the stroke width.
 * ArrowHead builds the head triangle that both ItemBounds and ArrowShaftEnd use, so bounds and
 * drawing agree on its size. Translated and Resized return changed copies and leave the given item
 * as it is.
 */
#include "annotate/annotation_geometry.h"

#include <algorithm>
#include <cmath>

#include "annotate/redaction.h"
#include "annotate/text_backing.h"

namespace quill {

namespace {

// No points give an empty Rect, which UnionOf and ItemBounds treat as nothing. Example: (2,3) and
// (5,1) give edges 2,1,6,4, a 4 by 3 box.
Rect PointsBox(const std::vector<Point>& points) {
    if (points.empty()) {
        return {};
    }
    int left = points.front().x;
    int right = left;
    int top = points.front().y;
    int bottom = top;
    for (const Point& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Points are pixel positions: the box covers the last column and row too.
    return Rect::FromEdges(left, top, right + 1, bottom + 1);
}

// An item with no points is placed at the default Point. The width is at least 1 and the height at
// least fontSize, so an empty text still covers a caret's height. The box then grows by the
// backdrop's margin, so a box or outline behind the text is inside the bounds.
Rect TextBounds(const Annotation& item, const TextMetrics& metrics) {
    const Point at = item.points.empty() ? Point{} : item.points.front();
    const Size measured = metrics.Measure(item.text, item.fontSize);
    return Inflated(
        {at.x, at.y, std::max(measured.width, 1), std::max(measured.height, item.fontSize)},
        BackdropOf(item).margin);
}

}  // namespace

// Unlike PointsBox, nothing is added past the larger corner. Example: (5,7) and (1,2) give edges
// 1,2,5,7, a 4 by 5 rectangle.
Rect RectBetween(Point a, Point b) {
    return Rect::FromEdges(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                           std::max(a.y, b.y));
}

Rect Inflated(const Rect& r, int by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// When both are empty, a default Rect is returned rather than `a`, so an empty area's stray
// position never carries through.
Rect UnionOf(const Rect& a, const Rect& b) {
    if (a.Empty()) {
        return b.Empty() ? Rect{} : b;
    }
    return b.Empty() ? a : Bounds(a, b);
}

// Only an arrow with exactly two points gets its head added. The box grows by half the stroke
// width, rounded up: width 1 adds 1, 4 adds 2, 5 adds 3, and a width below 1 counts as 1. An empty
// box stays empty.
Rect ItemBounds(const Annotation& item, const TextMetrics& metrics) {
    if (item.shape == Annotation::Shape::Text) {
        return TextBounds(item, metrics);
    }
    Rect box = PointsBox(item.points);
    if (item.shape == Annotation::Shape::Arrow && item.points.size() == 2) {
        box = UnionOf(box, PointsBox(ArrowHead(item.points[0], item.points[1], item.width)));
    }
    return box.Empty() ? box : Inflated(box, (std::max(item.width, 1) + 1) / 2);
}

// Shorter than one pixel: three copies of `end`, a triangle with no area, so no division by a
// length near zero follows.
std::vector<Point> ArrowHead(Point start, Point end, int width) {
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double length = std::hypot(dx, dy);
    if (length < 1) {
        return {end, end, end};
    }
    // The head is 4 times the width, at least 10, and never longer than the arrow. Example: (0,0)
    // to (100,0) at width 2 gives length 10, half base 5, base (90,0), and corners (90,5) and
    // (90,-5).
    const double headLength = std::min(length, std::max(10.0, 4.0 * width));
    const double halfBase = headLength * 0.5;
    const double ux = dx / length;
    const double uy = dy / length;
    const double baseX = end.x - ux * headLength;
    const double baseY = end.y - uy * headLength;
    auto at = [](double x, double y) {
        return Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    };
    return {end, at(baseX - uy * halfBase, baseY + ux * halfBase),
            at(baseX + uy * halfBase, baseY - ux * halfBase)};
}

// The midpoint of the head's two base corners; integer division truncates. In the example above
// this is (90,0).
Point ArrowShaftEnd(Point start, Point end, int width) {
    const std::vector<Point> head = ArrowHead(start, end, width);
    return {(head[1].x + head[2].x) / 2, (head[1].y + head[2].y) / 2};
}

// Only the points move; every other field is copied unchanged.
Annotation Translated(const Annotation& item, Point delta) {
    Annotation moved = item;
    for (Point& p : moved.points) {
        p.x += delta.x;
        p.y += delta.y;
    }
    return moved;
}

// Items without exactly two points (pen paths, text) come back unchanged.
Annotation Resized(const Annotation& item, Handle handle, Point to) {
    Annotation resized = item;
    if (item.points.size() != 2) {
        return resized;
    }
    const bool twoEnds =
        item.shape == Annotation::Shape::Line || item.shape == Annotation::Shape::Arrow;
    if (twoEnds) {
        if (handle == Handle::Start) {
            resized.points[0] = to;
        } else if (handle == Handle::End) {
            resized.points[1] = to;
        }
        return resized;
    }
    // Rectangles, ellipses and cover rectangles are first put in order as corners by RectBetween.
    // The handle's edge then takes `to`. Example: (10,10),(50,40) with Right dragged to x 30 gives
    // (10,10),(30,40). Dragging past the opposite edge is kept as given, and RectBetween orders
    // the corners again later.
    if (item.shape != Annotation::Shape::Rectangle && item.shape != Annotation::Shape::Ellipse &&
        !IsCoverRectangle(item.shape)) {
        return resized;
    }
    const Rect r = RectBetween(item.points[0], item.points[1]);
    int left = r.x;
    int top = r.y;
    int right = r.Right();
    int bottom = r.Bottom();
    switch (handle) {
        case Handle::TopLeft:
            left = to.x;
            top = to.y;
            break;
        case Handle::Top:
            top = to.y;
            break;
        case Handle::TopRight:
            right = to.x;
            top = to.y;
            break;
        case Handle::Right:
            right = to.x;
            break;
        case Handle::BottomRight:
            right = to.x;
            bottom = to.y;
            break;
        case Handle::Bottom:
            bottom = to.y;
            break;
        case Handle::BottomLeft:
            left = to.x;
            bottom = to.y;
            break;
        case Handle::Left:
            left = to.x;
            break;
        // Start, End and any other handle have no effect on these shapes.
        default:
            return resized;
    }
    resized.points = {{left, top}, {right, bottom}};
    return resized;
}

}  // namespace quill
