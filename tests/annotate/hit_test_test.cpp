/*
 * Checks the hit-testing functions. ItemContains decides whether one item lies within tolerance of
 * a point. ItemAt picks the topmost of a list. GripsOf lists an item's grips, and HandleOn with
 * GripSquare turns a point near an item into a handle. All measuring uses FixedWidthMetrics, whose
 * expected text boxes show characters half the font size wide and one font size tall per line.
 */
#include "annotate/hit_test.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"
#include "fixed_metrics.h"
#include "fixtures/case_name.h"

namespace quill {
namespace {

using testing::Item;
using Shape = Annotation::Shape;

// Takes the item by value and returns a filled copy, so shared constants such as kBox stay hollow
// for the other cases.
Annotation Filled(Annotation item) {
    item.filled = true;
    return item;
}

// With the fixed metrics, "ab" at size 20 spans 20 by 20, as the text grips in GripsOf show.
Annotation Text(Point at, std::string text) {
    Annotation item = Item(Shape::Text, {at});
    item.text = std::move(text);
    item.fontSize = 20;
    return item;
}

struct HitCase {
    const char* name;
    Annotation item;
    Point at;
    bool hit;
};

class HitCases : public ::testing::TestWithParam<HitCase> {};

// Tolerance 3 throughout; strokes are 2 wide (reach 4) unless stated.
TEST_P(HitCases, TouchTheItemOrNot) {
    const testing::FixedWidthMetrics metrics;
    const HitCase& c = GetParam();
    // Tolerance 3 plus half the stroke width gives the reach, so kBox's right edge at x 200 is hit
    // from 196 and missed at 205.
    EXPECT_EQ(ItemContains(c.item, c.at, 3, metrics), c.hit);
}

const Annotation kBox = Item(Shape::Rectangle, {{100, 100}, {200, 160}});
// Shares kBox's box, so the ellipse is centred at (150, 130) with radii 50 and 30; the box corner
// (101, 101) lies outside the curve and misses even when filled.
const Annotation kRing = Item(Shape::Ellipse, {{100, 100}, {200, 160}});
const Annotation kArrow = Item(Shape::Arrow, {{0, 50}, {100, 50}}, {}, 5);
// Width 20 gives a reach of 13, so (50, 13) is just on the first segment's edge, while (50, 50)
// inside the bend is far from both segments.
const Annotation kStroke = Item(Shape::Pen, {{0, 0}, {100, 0}, {100, 100}}, {}, 20);

// "abc\nde" at size 20 covers 30 by 40 from (10, 10), so (38, 45) is inside and (20, 55) lies 5
// below its bottom edge.
INSTANTIATE_TEST_SUITE_P(
    Shapes, HitCases,
    ::testing::Values(HitCase{"HollowRectangleEdge", kBox, {200, 130}, true},
                      HitCase{"HollowRectangleJustInsideReach", kBox, {196, 130}, true},
                      HitCase{"HollowRectangleInside", kBox, {150, 130}, false},
                      HitCase{"HollowRectangleOutsideReach", kBox, {205, 130}, false},
                      HitCase{"FilledRectangleInside", Filled(kBox), {150, 130}, true},
                      HitCase{"HollowEllipseOutline", kRing, {150, 100}, true},
                      HitCase{"HollowEllipseSideOutline", kRing, {203, 130}, true},
                      HitCase{"HollowEllipseCentre", kRing, {150, 130}, false},
                      HitCase{"HollowEllipseBoxCorner", kRing, {101, 101}, false},
                      HitCase{"FilledEllipseCentre", Filled(kRing), {150, 130}, true},
                      HitCase{"FilledEllipseBoxCorner", Filled(kRing), {101, 101}, false},
                      HitCase{"ArrowShaft", kArrow, {40, 53}, true},
                      HitCase{"ArrowBesideTheShaft", kArrow, {40, 57}, false},
                      HitCase{"ArrowHeadCorner", kArrow, {82, 58}, true},
                      HitCase{"WideStrokeEdge", kStroke, {50, 13}, true},
                      HitCase{"WideStrokeCorner", kStroke, {95, 5}, true},
                      HitCase{"InsideThePensBend", kStroke, {50, 50}, false},
                      HitCase{"TextInside", Text({10, 10}, "abc\nde"), {38, 45}, true},
                      HitCase{"TextBelow", Text({10, 10}, "abc\nde"), {20, 55}, false}),
    testing::CaseName{});

TEST(HitTest, TheTopmostItemUnderThePointWins) {
    const testing::FixedWidthMetrics metrics;
    const std::vector<Annotation> items = {Filled(kBox), kBox,
                                           Item(Shape::Line, {{0, 0}, {10, 0}})};
    // (100, 130) is on the left edge of both boxes, and the later index 1 is topmost.
    EXPECT_EQ(ItemAt(items, {100, 130}, 3, metrics), 1U);
    // Inside, only filled box 0 counts, because the hollow box is hit on its outline alone.
    EXPECT_EQ(ItemAt(items, {150, 130}, 3, metrics), 0U);
    EXPECT_EQ(ItemAt(items, {5, 2}, 3, metrics), 2U);
    EXPECT_EQ(ItemAt(items, {300, 300}, 3, metrics), std::nullopt);
}

TEST(HitTest, GripsOfEachShape) {
    const testing::FixedWidthMetrics metrics;
    // The corners are given bottom-right first, yet the grips come out normalised, clockwise from
    // the top-left with edge midpoints between.
    EXPECT_EQ(GripsOf(Item(Shape::Rectangle, {{200, 160}, {100, 100}}), metrics),
              (std::vector<Grip>{{Handle::TopLeft, {100, 100}},
                                 {Handle::Top, {150, 100}},
                                 {Handle::TopRight, {200, 100}},
                                 {Handle::Right, {200, 130}},
                                 {Handle::BottomRight, {200, 160}},
                                 {Handle::Bottom, {150, 160}},
                                 {Handle::BottomLeft, {100, 160}},
                                 {Handle::Left, {100, 130}}}));
    EXPECT_EQ(GripsOf(Item(Shape::Arrow, {{1, 2}, {30, 40}}), metrics),
              (std::vector<Grip>{{Handle::Start, {1, 2}}, {Handle::End, {30, 40}}}));
    // Text moves only: its corners show the selection.
    EXPECT_EQ(GripsOf(Text({10, 10}, "ab"), metrics),
              (std::vector<Grip>{{Handle::Move, {10, 10}},
                                 {Handle::Move, {30, 10}},
                                 {Handle::Move, {30, 30}},
                                 {Handle::Move, {10, 30}}}));
}

TEST(HitTest, HandleOnPrefersAGripToTheItem) {
    const testing::FixedWidthMetrics metrics;
    const Annotation line = Item(Shape::Line, {{10, 10}, {110, 10}});
    EXPECT_EQ(HandleOn(line, {12, 12}, 7, 3, metrics), Handle::Start);
    EXPECT_EQ(HandleOn(line, {107, 8}, 7, 3, metrics), Handle::End);
    // (106, 8) is just left of the end grip's square at x 107 but 2 from the line, so it grabs the
    // whole item; (60, 20) is 10 away and gives None.
    EXPECT_EQ(HandleOn(line, {106, 8}, 7, 3, metrics), Handle::Move);
    EXPECT_EQ(HandleOn(line, {60, 20}, 7, 3, metrics), Handle::None);
    // Centred by subtracting half the size rounded down: 10 minus 3 gives 7.
    EXPECT_EQ(GripSquare({10, 10}, 7), (Rect{7, 7, 7, 7}));
}

}  // namespace
}  // namespace quill
