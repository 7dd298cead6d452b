/*
 * Checks the annotation geometry helpers against fixed numbers: ItemBounds with fixed-width text
 * metrics, the arrow head and where its shaft stops, moving a whole item, and which points each
 * resize handle drags for boxes, lines and pen strokes.
 */
#include "annotate/annotation_geometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"
#include "fixed_metrics.h"

namespace quill {
namespace {

using testing::Item;
using Shape = Annotation::Shape;

// A text item is a single point plus its text and font size, so ItemBounds must get its extent
// through the metrics.
Annotation Text(Point at, std::string text, int fontSize) {
    Annotation item = Item(Shape::Text, {at});
    item.text = std::move(text);
    item.fontSize = fontSize;
    return item;
}

TEST(AnnotationGeometry, BoundsCoverTheStrokeTheHeadAndTheText) {
    const testing::FixedWidthMetrics metrics;
    // The stroke widens the points' box, and not evenly: a width of 4 around 10..60 gives 8..63.
    // For text, two lines at font size 20 make the box 40 high, and empty text still gets a box 1
    // wide and one line high.
    const std::vector<std::pair<Annotation, Rect>> cases = {
        {Item(Shape::Rectangle, {{10, 20}, {60, 50}}, {}, 4), Rect::FromEdges(8, 18, 63, 53)},
        {Item(Shape::Line, {{60, 50}, {10, 20}}, {}, 1), Rect::FromEdges(9, 19, 62, 52)},
        {Item(Shape::Pen, {{5, 5}, {20, 0}, {10, 30}}, {}, 6), Rect::FromEdges(2, -3, 24, 34)},
        // The head (10 long, 10 wide) reaches past the shaft's stroke.
        {Item(Shape::Arrow, {{0, 50}, {100, 50}}, {}, 2), Rect::FromEdges(-1, 44, 102, 57)},
        {Text({10, 10}, "ab\ncde", 20), Rect{10, 10, 30, 40}},
        {Text({10, 10}, "", 20), Rect{10, 10, 1, 20}},
    };
    for (const auto& [item, bounds] : cases) {
        EXPECT_EQ(ItemBounds(item, metrics), bounds) << static_cast<int>(item.shape);
    }
}

TEST(AnnotationGeometry, ArrowHeadGrowsWithTheWidthButNeverPastTheArrow) {
    // At width 2 the head is 10 long and 10 wide, and at width 5 it is 20 by 20, with the shaft
    // stopping at its base, x 80. On an arrow only 6 long the head shrinks to 6 by 6, its base on
    // the start point.
    EXPECT_EQ(ArrowHead({0, 50}, {100, 50}, 2),
              (std::vector<Point>{{100, 50}, {90, 55}, {90, 45}}));
    EXPECT_EQ(ArrowHead({0, 50}, {100, 50}, 5),
              (std::vector<Point>{{100, 50}, {80, 60}, {80, 40}}));
    EXPECT_EQ(ArrowHead({50, 0}, {50, 100}, 2),
              (std::vector<Point>{{50, 100}, {45, 90}, {55, 90}}));
    EXPECT_EQ(ArrowHead({0, 0}, {6, 0}, 2), (std::vector<Point>{{6, 0}, {0, 3}, {0, -3}}));
    EXPECT_EQ(ArrowShaftEnd({0, 50}, {100, 50}, 5), (Point{80, 50}));
}

TEST(AnnotationGeometry, TranslatedMovesEveryPoint) {
    const Annotation pen = Item(Shape::Pen, {{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(Translated(pen, {10, -2}).points, (std::vector<Point>{{11, 0}, {13, 2}, {15, 4}}));
}

TEST(AnnotationGeometry, ResizedMovesOnlyWhatTheHandleDrags) {
    // The box is given corner-last. Every corner or edge handle returns it top-left first and
    // moves only the coordinates that handle owns, while Start, a line handle, leaves the box
    // exactly as given.
    const Annotation box = Item(Shape::Rectangle, {{40, 30}, {10, 20}});
    const std::vector<std::pair<Handle, std::vector<Point>>> cases = {
        {Handle::TopLeft, {{0, 0}, {40, 30}}},     {Handle::Top, {{10, 0}, {40, 30}}},
        {Handle::TopRight, {{10, 0}, {0, 30}}},    {Handle::Right, {{10, 20}, {0, 30}}},
        {Handle::BottomRight, {{10, 20}, {0, 0}}}, {Handle::Bottom, {{10, 20}, {40, 0}}},
        {Handle::BottomLeft, {{0, 20}, {40, 0}}},  {Handle::Left, {{0, 20}, {40, 30}}},
        {Handle::Start, {{40, 30}, {10, 20}}},
    };
    for (const auto& [handle, points] : cases) {
        EXPECT_EQ(Resized(box, handle, {0, 0}).points, points) << static_cast<int>(handle);
    }
    // On a line only the dragged end moves; a corner handle on a line, and End on a pen stroke,
    // change nothing.
    const Annotation line = Item(Shape::Line, {{1, 1}, {9, 9}});
    EXPECT_EQ(Resized(line, Handle::Start, {0, 5}).points, (std::vector<Point>{{0, 5}, {9, 9}}));
    EXPECT_EQ(Resized(line, Handle::End, {0, 5}).points, (std::vector<Point>{{1, 1}, {0, 5}}));
    EXPECT_EQ(Resized(line, Handle::TopLeft, {0, 5}), line);
    const Annotation pen = Item(Shape::Pen, {{1, 1}, {9, 9}});
    EXPECT_EQ(Resized(pen, Handle::End, {0, 5}), pen);
}

}  // namespace
}  // namespace quill
