/*
 * Decides which annotation a point falls on and which of its handles. ItemAt tries items from last
 * to first, so the item drawn on top wins. ItemContains measures the point against each shape's
 * outline or area, widened by half the item's line width plus a tolerance. GripsOf lists the grab
 * points a selected item shows, and HandleOn checks those squares before the item's body, so a
 * grip wins over the body beneath it.
 */
#include "annotate/hit_test.h"

#include <algorithm>
#include <cmath>

#include "annotate/annotation_geometry.h"
#include "annotate/redaction.h"

namespace quill {

namespace {

// Projects `at` onto line ab with t clamped to [0, 1], so points beyond an end measure to that
// endpoint; a zero-length segment gives the distance to a. With a (0,0), b (10,0) and at (15,3), t
// is 1.5 clamped to 1, giving hypot(5, 3), about 5.83.
double SegmentDistance(Point at, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0;
    if (lengthSquared > 0) {
        t = std::clamp(((at.x - a.x) * dx + (at.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    }
    return std::hypot(at.x - (a.x + t * dx), at.y - (a.y + t * dy));
}

// A single point measures to that point. No points give INFINITY, which is never within reach;
// ItemContains rejects that case before calling.
double PathDistance(Point at, const std::vector<Point>& points) {
    if (points.size() == 1) {
        return SegmentDistance(at, points[0], points[0]);
    }
    double nearest = INFINITY;
    for (size_t i = 1; i < points.size(); ++i) {
        nearest = std::min(nearest, SegmentDistance(at, points[i - 1], points[i]));
    }
    return nearest;
}

// Expects three points. The point is inside or on an edge when the three cross products never have
// both signs, which works for either winding; long long keeps the products of int coordinates from
// overflowing.
bool InTriangle(Point at, const std::vector<Point>& t) {
    auto side = [&](Point a, Point b) {
        return static_cast<long long>(b.x - a.x) * (at.y - a.y) -
               static_cast<long long>(b.y - a.y) * (at.x - a.x);
    };
    const long long d1 = side(t[0], t[1]);
    const long long d2 = side(t[1], t[2]);
    const long long d3 = side(t[2], t[0]);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// `outside` is the largest gap past any edge, per axis rather than Euclidean, so the reach around
// a corner is square. Inside a filled rectangle every point hits; inside an unfilled one only
// points within reach of the nearest edge do.
bool RectangleContains(const Rect& r, Point at, bool filled, double reach) {
    const double outside =
        std::max({r.x - at.x, at.x - r.Right(), r.y - at.y, at.y - r.Bottom(), 0});
    if (outside > 0) {
        return outside <= reach;
    }
    if (filled) {
        return true;
    }
    const int inside = std::min({at.x - r.x, r.Right() - at.x, at.y - r.y, r.Bottom() - at.y});
    return inside <= reach;
}

// A box under 2 pixels across in either direction is treated as its diagonal segment, because the
// scaled distance below would divide by a radius below 1.
bool EllipseContains(const Rect& r, Point at, bool filled, double reach) {
    const double rx = r.width / 2.0;
    const double ry = r.height / 2.0;
    const double cx = r.x + rx;
    const double cy = r.y + ry;
    if (rx < 1 || ry < 1) {
        return SegmentDistance(at, {r.x, r.y}, {r.Right(), r.Bottom()}) <= reach;
    }
    const double nx = (at.x - cx) / rx;
    const double ny = (at.y - cy) / ry;
    const double normalised = std::hypot(nx, ny);
    if (filled && normalised <= 1) {
        return true;
    }
    // The radial distance to the outline, scaled back by the radius on that side.
    const double radius = normalised > 0 ? std::hypot(nx * rx, ny * ry) / normalised : rx;
    return std::abs(normalised - 1) * radius <= reach;
}

}  // namespace

// Reach is half the line width plus the tolerance: width 4 with tolerance 3 gives 5. Text and
// cover areas use the tolerance alone, since they have no stroke.
bool ItemContains(const Annotation& item, Point at, int tolerance, const TextMetrics& metrics) {
    if (item.points.empty()) {
        return false;
    }
    const double reach = item.width / 2.0 + tolerance;
    switch (item.shape) {
        case Annotation::Shape::Rectangle:
        case Annotation::Shape::Ellipse: {
            if (item.points.size() != 2) {
                return false;
            }
            const Rect r = RectBetween(item.points[0], item.points[1]);
            return item.shape == Annotation::Shape::Rectangle
                       ? RectangleContains(r, at, item.filled, reach)
                       : EllipseContains(r, at, item.filled, reach);
        }
        case Annotation::Shape::Arrow:
            // An arrow's head triangle counts as a hit even where it lies beyond the shaft's
            // reach.
            if (item.points.size() == 2 &&
                InTriangle(at, ArrowHead(item.points[0], item.points[1], item.width))) {
                return true;
            }
            return PathDistance(at, item.points) <= reach;
        case Annotation::Shape::Line:
        case Annotation::Shape::Pen:
        case Annotation::Shape::Highlighter:
            return PathDistance(at, item.points) <= reach;
        case Annotation::Shape::Text: {
            const Rect r = ItemBounds(item, metrics);
            return RectangleContains(r, at, true, tolerance);
        }
        case Annotation::Shape::Redact:
        case Annotation::Shape::Pixelate:
        case Annotation::Shape::Blur:
            return RectangleContains(CoverRegion(item), at, true, tolerance);
        case Annotation::Shape::RedactBrush:
            return PathDistance(at, item.points) <= reach;
    }
    // Reached only for a shape value outside the ones listed.
    return false;
}

std::optional<size_t> ItemAt(const std::vector<Annotation>& items, Point at, int tolerance,
                             const TextMetrics& metrics) {
    // `i-- > 0` counts from size - 1 down to 0 and skips the loop entirely when there are no
    // items.
    for (size_t i = items.size(); i-- > 0;) {
        if (ItemContains(items[i], at, tolerance, metrics)) {
            return i;
        }
    }
    return std::nullopt;
}

// Box-like shapes get eight grips, clockwise from top-left; lines and arrows get their two end
// points. Every other shape, or a box or line without exactly two points, falls through to four
// Move grips at its bounds' corners.
std::vector<Grip> GripsOf(const Annotation& item, const TextMetrics& metrics) {
    const bool twoPoints = item.points.size() == 2;
    switch (item.shape) {
        case Annotation::Shape::Rectangle:
        case Annotation::Shape::Ellipse:
        case Annotation::Shape::Redact:
        case Annotation::Shape::Pixelate:
        case Annotation::Shape::Blur: {
            if (!twoPoints) {
                break;
            }
            const Rect r = RectBetween(item.points[0], item.points[1]);
            const int midX = r.x + r.width / 2;
            const int midY = r.y + r.height / 2;
            return {{Handle::TopLeft, {r.x, r.y}},
                    {Handle::Top, {midX, r.y}},
                    {Handle::TopRight, {r.Right(), r.y}},
                    {Handle::Right, {r.Right(), midY}},
                    {Handle::BottomRight, {r.Right(), r.Bottom()}},
                    {Handle::Bottom, {midX, r.Bottom()}},
                    {Handle::BottomLeft, {r.x, r.Bottom()}},
                    {Handle::Left, {r.x, midY}}};
        }
        case Annotation::Shape::Line:
        case Annotation::Shape::Arrow:
            if (!twoPoints) {
                break;
            }
            return {{Handle::Start, item.points[0]}, {Handle::End, item.points[1]}};
        default:
            break;
    }
    const Rect r = ItemBounds(item, metrics);
    return {{Handle::Move, {r.x, r.y}},
            {Handle::Move, {r.Right(), r.y}},
            {Handle::Move, {r.Right(), r.Bottom()}},
            {Handle::Move, {r.x, r.Bottom()}}};
}

Rect GripSquare(Point centre, int size) {
    return {centre.x - size / 2, centre.y - size / 2, size, size};
}

// The square test is half-open on its right and bottom edges. Where squares overlap on a small
// item, the first grip in GripsOf's order wins.
Handle HandleOn(const Annotation& item, Point at, int gripSize, int tolerance,
                const TextMetrics& metrics) {
    for (const Grip& grip : GripsOf(item, metrics)) {
        const Rect square = GripSquare(grip.centre, gripSize);
        if (at.x >= square.x && at.x < square.Right() && at.y >= square.y &&
            at.y < square.Bottom()) {
            return grip.handle;
        }
    }
    return ItemContains(item, at, tolerance, metrics) ? Handle::Move : Handle::None;
}

}  // namespace quill
