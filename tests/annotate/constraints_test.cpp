/*
 * Checks the two drag constraints point by point. SquareCorner makes the box square on the larger
 * of the two extents and keeps the signs of the pointer's offsets. AngleStepEnd turns the line to
 * the nearest 15-degree step and keeps its length. In both, a pointer on the anchor stays there.
 */
#include "annotate/constraints.h"

#include <gtest/gtest.h>

#include <vector>

namespace quill {
namespace {

struct ConstraintCase {
    Point anchor;
    Point to;
    Point expected;
};

// From (10,10) to (5,40) the offsets are -5 and 30, so both become 30 with their own signs, giving
// (-20,40).
TEST(Constraints, SquareCornerTakesTheLargerExtentInThePointersDirection) {
    const std::vector<ConstraintCase> cases = {
        {{10, 10}, {30, 15}, {30, 30}},    {{10, 10}, {5, 40}, {-20, 40}},
        {{10, 10}, {-40, -5}, {-40, -40}}, {{10, 10}, {10, -20}, {40, -20}},
        {{10, 10}, {10, 10}, {10, 10}},
    };
    for (const ConstraintCase& c : cases) {
        const Point got = SquareCorner(c.anchor, c.to);
        EXPECT_EQ(got, c.expected) << c.to.x << "," << c.to.y << " gave " << got.x << "," << got.y;
    }
}

TEST(Constraints, AngleStepEndKeepsTheLengthAtTheNearest15Degrees) {
    // From (50,50) to (150,90) the line is about 107.7 long at about 21.8 degrees; turned to 15
    // degrees it runs 104 across and 28 down, ending at (154,78).
    const std::vector<ConstraintCase> cases = {
        {{0, 0}, {100, 0}, {100, 0}},      {{0, 0}, {100, 10}, {100, 0}},
        {{0, 0}, {100, 25}, {100, 27}},    {{0, 0}, {100, 100}, {100, 100}},
        {{0, 0}, {10, 100}, {0, 100}},     {{0, 0}, {-3, 40}, {0, 40}},
        {{0, 0}, {-100, -20}, {-99, -26}}, {{50, 50}, {150, 90}, {154, 78}},
        {{50, 50}, {50, 50}, {50, 50}},
    };
    for (const ConstraintCase& c : cases) {
        const Point got = AngleStepEnd(c.anchor, c.to);
        EXPECT_EQ(got, c.expected) << c.to.x << "," << c.to.y << " gave " << got.x << "," << got.y;
    }
}

}  // namespace
}  // namespace quill
