/*
 * Tests the Rect, Point and Size value types and the Intersection, Bounds and Contains helpers.
 * Right and Bottom are the first column and row outside a rectangle. FromEdges builds the same
 * rectangle from its edges. A rectangle with no positive width or height is empty. Each pair case
 * states the expected intersection, bounds and containment, and the helpers are checked in both
 * argument orders.
 */
#include "support/geometry.h"

#include <gtest/gtest.h>

#include <ostream>

#include "fixtures/case_name.h"

namespace quill {

// Defined in quill so gtest finds it by argument-dependent lookup and prints a failing Rect as
// position and size.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}

namespace {

TEST(RectTest, RightAndBottomAreTheFirstColumnAndRowOutside) {
    // Right is -3 + 5 = 2 and Bottom is 10 + 2 = 12.
    const Rect r{-3, 10, 5, 2};
    EXPECT_EQ(r.Right(), 2);
    EXPECT_EQ(r.Bottom(), 12);
    EXPECT_EQ(Rect::FromEdges(-3, 10, 2, 12), r);
    EXPECT_FALSE(r.Empty());
    // A zero width or a negative height each make the rectangle empty.
    EXPECT_TRUE((Rect{4, 4, 0, 7}.Empty()));
    EXPECT_TRUE((Rect{4, 4, 7, -1}.Empty()));
    EXPECT_NE(r, (Rect{-3, 10, 5, 3}));
    EXPECT_EQ((Point{1, 2}), (Point{1, 2}));
    EXPECT_NE((Size{1, 2}), (Size{2, 1}));
}

// Two rectangles and what the helpers make of them.
struct PairCase {
    const char* name;
    Rect a;
    Rect b;
    // {} where the two share no pixel.
    Rect intersection;
    // The smallest rectangle covering both, empty ones included.
    Rect bounds;
    bool aContainsB;
};
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class RectPairTest : public ::testing::TestWithParam<PairCase> {};

// Each helper is called in both orders, so swapping arguments must not change the result.
TEST_P(RectPairTest, IntersectionBoundsAndContains) {
    const PairCase& c = GetParam();
    EXPECT_EQ(Intersection(c.a, c.b), c.intersection);
    EXPECT_EQ(Intersection(c.b, c.a), c.intersection);
    EXPECT_EQ(Bounds(c.a, c.b), c.bounds);
    EXPECT_EQ(Bounds(c.b, c.a), c.bounds);
    EXPECT_EQ(c.a.Contains(c.b), c.aContainsB);
}

// For Overlapping, a ends at 10,10 and b spans 5 to 15 and 6 to 16, so they share {5, 6, 5, 4} and
// are bounded by {0, 0, 15, 16}. An empty rectangle at 20,30 still stretches the bounds to that
// corner.
INSTANTIATE_TEST_SUITE_P(
    Pairs, RectPairTest,
    ::testing::Values(
        PairCase{
            "Overlapping", {0, 0, 10, 10}, {5, 6, 10, 10}, {5, 6, 5, 4}, {0, 0, 15, 16}, false},
        PairCase{"Inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}, true},
        PairCase{"Equal", {-5, -5, 3, 3}, {-5, -5, 3, 3}, {-5, -5, 3, 3}, {-5, -5, 3, 3}, true},
        PairCase{
            "ReachingTheFarEdge", {0, 0, 10, 10}, {9, 9, 1, 1}, {9, 9, 1, 1}, {0, 0, 10, 10}, true},
        PairCase{"OneColumnBeyondTheFarEdge",
                 {0, 0, 10, 10},
                 {9, 0, 2, 10},
                 {9, 0, 1, 10},
                 {0, 0, 11, 10},
                 false},
        PairCase{
            "SideBySideShareNoPixel", {0, 0, 10, 10}, {10, 0, 5, 10}, {}, {0, 0, 15, 10}, false},
        PairCase{
            "AboveAndBelowShareNoPixel", {0, 0, 10, 10}, {0, 10, 10, 5}, {}, {0, 0, 10, 15}, false},
        PairCase{"MonitorsLeftOfAndAboveTheOrigin",
                 {-1920, 0, 1920, 1080},
                 {1920, -200, 1920, 1440},
                 {},
                 {-1920, -200, 5760, 1440},
                 false},
        PairCase{
            "EmptyInsideIsNotContained", {0, 0, 10, 10}, {2, 2, 0, 5}, {}, {0, 0, 10, 10}, false},
        PairCase{"EmptyOutsideStillStretchesTheBounds",
                 {0, 0, 10, 10},
                 {20, 30, 0, 0},
                 {},
                 {0, 0, 20, 30},
                 false}),
    testing::CaseName());

// Unlike the Equal case, two equal empty rectangles do not contain each other.
TEST(RectTest, AnEmptyRectangleContainsNothing) {
    EXPECT_FALSE((Rect{0, 0, 0, 10}.Contains(Rect{0, 0, 0, 10})));
}

}  // namespace
}  // namespace quill
