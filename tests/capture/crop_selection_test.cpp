/*
 * Drives CropSelection on a 100 x 80 picture with scripted press, move, release and escape steps.
 * It checks three things: whether the wizard finished, which crop (if any) it produced, and the
 * size text shown after the last move that changed something. The crop is the rectangle from the
 * anchor (the first press) to the pointer, normalised to a positive width and height. Its far edge
 * is exclusive and clamped to the picture. A zero width or height cancels. A second test follows
 * the mode changes from None through WaitingForPress and Dragging back to None, and shows that
 * input outside those modes is ignored.
 */
#include "capture/crop_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/case_name.h"

namespace quill {
namespace {

struct Step {
    // A Move is the only kind whose return value matters: it reports whether the selection changed
    // and so needs redrawing.
    enum Kind { Press, Move, Release, Escape } kind;
    int x = 0;
    int y = 0;
};

struct CropCase {
    const char* name;
    std::vector<Step> steps;
    bool finished;
    std::optional<Rect> crop;
    const char* lastSizeText;  // after the last move; "" when no move changed anything
};

// googletest prints each parameter with this overload, so failures name the case instead of
// dumping the struct's bytes.
void PrintTo(const CropCase& c, std::ostream* out) {
    *out << c.name;
}

class CropSelectionCases : public ::testing::TestWithParam<CropCase> {};

// A 100 x 80 picture; the wizard is armed before the first step.
TEST_P(CropSelectionCases, EndsAsExpected) {
    const CropCase& c = GetParam();
    CropSelection selection(100, 80);
    selection.Arm();
    CropOutcome outcome;
    std::string sizeText;
    for (const Step& s : c.steps) {
        // Once Release or Escape has finished the wizard, the case must not script further steps;
        // the assertion stops a malformed case early.
        ASSERT_FALSE(outcome.finished) << "a step after the wizard closed";
        switch (s.kind) {
            case Step::Press:
                selection.Press({s.x, s.y});
                break;
            case Step::Move:
                // SizeText is read only when Move reports a change, so sizeText keeps the text
                // from the last changing move, or "" if there was none.
                if (selection.Move({s.x, s.y})) {
                    sizeText = selection.SizeText();
                }
                break;
            case Step::Release:
                outcome = selection.Release({s.x, s.y});
                break;
            case Step::Escape:
                outcome = selection.Escape();
                break;
        }
    }
    EXPECT_EQ(outcome.finished, c.finished);
    EXPECT_EQ(outcome.crop, c.crop);
    EXPECT_EQ(sizeText, c.lastSizeText);
}

using S = Step;
// Worked examples: a press at (10,20) with a release at (50,60) gives {10,20,40,40}. A press at
// (90,70) with the pointer at (150,-20) is clamped to (100,0), giving {90,0,10,70} and size text
// "10x-70". The reverse drag gives the same crop, but its size text keeps the signs of pointer
// minus anchor.
INSTANTIATE_TEST_SUITE_P(
    Drags, CropSelectionCases,
    ::testing::Values(
        CropCase{"DownRight",
                 {{S::Press, 10, 20}, {S::Move, 50, 60}, {S::Release, 50, 60}},
                 true,
                 Rect{10, 20, 40, 40},
                 "40x40"},
        CropCase{"UpLeftSavesTheSameCrop",
                 {{S::Press, 50, 60}, {S::Move, 10, 20}, {S::Release, 10, 20}},
                 true,
                 Rect{10, 20, 40, 40},
                 "-40x-40"},
        CropCase{"UpLeftSizeTextIsSigned",
                 {{S::Press, 90, 70}, {S::Move, 0, 25}},
                 false,
                 std::nullopt,
                 "-90x-45"},
        CropCase{"ReleaseWithoutMoveUsesTheReleasePoint",
                 {{S::Press, 3, 4}, {S::Release, 13, 9}},
                 true,
                 Rect{3, 4, 10, 5},
                 ""},
        CropCase{"OnePixelIsTheAnchorPixel",
                 {{S::Press, 5, 5}, {S::Release, 6, 6}},
                 true,
                 Rect{5, 5, 1, 1},
                 ""},
        CropCase{"ClickCancels", {{S::Press, 5, 5}, {S::Release, 5, 5}}, true, std::nullopt, ""},
        CropCase{"ZeroHeightCancels",
                 {{S::Press, 5, 5}, {S::Move, 6, 5}, {S::Release, 6, 5}},
                 true,
                 std::nullopt,
                 "1x0"},
        CropCase{
            "ZeroWidthCancels", {{S::Press, 5, 5}, {S::Release, 5, 30}}, true, std::nullopt, ""},
        CropCase{"EscapeMidDragCancels",
                 {{S::Press, 5, 5}, {S::Move, 40, 40}, {S::Escape}},
                 true,
                 std::nullopt,
                 "35x35"},
        CropCase{"EscapeBeforeAnyPressCancels", {{S::Escape}}, true, std::nullopt, ""},
        CropCase{"MoveAndReleaseBeforeAPressDoNothing",
                 {{S::Move, 30, 30}, {S::Release, 30, 30}, {S::Press, 1, 1}, {S::Release, 3, 2}},
                 true,
                 Rect{1, 1, 2, 1},
                 ""},
        CropCase{"SecondPressKeepsTheFirstAnchor",
                 {{S::Press, 1, 1}, {S::Press, 50, 50}, {S::Release, 4, 4}},
                 true,
                 Rect{1, 1, 3, 3},
                 ""},
        CropCase{"PointerBeyondThePictureStopsAtItsEdges",
                 {{S::Press, 90, 70}, {S::Move, 150, -20}, {S::Release, 150, -20}},
                 true,
                 Rect{90, 0, 10, 70},
                 "10x-70"},
        CropCase{"WholePictureFromCornerToCorner",
                 {{S::Press, 0, 0}, {S::Release, 100, 80}},
                 true,
                 Rect{0, 0, 100, 80},
                 ""}),
    testing::CaseName());

TEST(CropSelection, ModesRunFromArmedThroughDraggingToNone) {
    CropSelection selection(10, 10);
    EXPECT_EQ(selection.mode(), CropSelection::Mode::None);
    selection.Press({1, 1});  // not armed yet: ignored
    EXPECT_EQ(selection.mode(), CropSelection::Mode::None);
    selection.Arm();
    EXPECT_EQ(selection.mode(), CropSelection::Mode::WaitingForPress);
    selection.Press({1, 1});
    EXPECT_EQ(selection.mode(), CropSelection::Mode::Dragging);
    // Moving to the anchor's own point changes nothing, so Move returns false.
    EXPECT_FALSE(selection.Move({1, 1}));  // the same place: nothing to redraw
    EXPECT_TRUE(selection.Move({4, 6}));
    EXPECT_EQ(selection.Selection(), (Rect{1, 1, 3, 5}));
    // For the pointer at (4,6), the size text is placed 20 pixels to its left and 5 below it.
    EXPECT_EQ(selection.SizeTextOrigin(), (Point{4 - 20, 6 + 5}));
    EXPECT_TRUE(selection.Release({4, 6}).finished);
    EXPECT_EQ(selection.mode(), CropSelection::Mode::None);
    // After Release the mode is None again, and moves no longer report changes.
    EXPECT_FALSE(selection.Move({8, 8}));
}

}  // namespace
}  // namespace quill
