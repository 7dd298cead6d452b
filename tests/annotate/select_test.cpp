/*
 * Checks the select behaviour of an editing session. Clicking picks the topmost item within reach.
 * Dragging moves an item, or resizes it through its grips, as one undoable step. Keys delete it
 * and a new style restyles it, each change marking the right dirty area. TwoItems gives most tests
 * a hollow rectangle at index 0 and a level line at index 1 with nothing selected. Each drag case
 * is checked after the drag, after Undo and after Redo.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"
#include "fixtures/case_name.h"

namespace quill {
namespace {

using testing::Editor;
using testing::Item;
using testing::kRed;
using Shape = Annotation::Shape;

const Annotation kBox = Item(Shape::Rectangle, {{100, 100}, {200, 160}});
const Annotation kLevel = Item(Shape::Line, {{50, 300}, {250, 300}});

// A hollow rectangle over a level line, and the select tool.
struct TwoItems : Editor {
    // Drawing leaves the new item selected, so the selection is cleared to start each test with
    // none.
    TwoItems() {
        Draw(ToolKind::Rectangle, {{100, 100}, {200, 160}});
        Draw(ToolKind::Line, {{50, 300}, {250, 300}});
        session.ClearSelection();
    }
};

struct SelectDragCase {
    const char* name;
    std::optional<Point> clickFirst;  // selects before the drag
    std::vector<Point> drag;
    bool shift;
    std::vector<Annotation> items;
};

class SelectDragCases : public ::testing::TestWithParam<SelectDragCase> {};

TEST_P(SelectDragCases, ChangeTheItemInOneUndoStep) {
    const SelectDragCase& c = GetParam();
    TwoItems editor;
    // The resize cases click (100, 130) first because grips are only offered on the selected item.
    // The top-left drag to (150, 90) with Shift gives a 70 by 70 square against the fixed corner
    // (200, 160). The right edge dragged to x 50 crosses the left edge, and the corners stay
    // unsorted as (100, 100) and (50, 160). The line's start dragged to (60, 240) with Shift lands
    // at (58, 248), about 15 degrees above the horizontal from the fixed end.
    if (c.clickFirst) {
        editor.Click(*c.clickFirst);
    }
    editor.Drag(c.drag, c.shift);
    EXPECT_EQ(editor.session.Items(), c.items);
    ASSERT_TRUE(editor.session.Undo());
    EXPECT_EQ(editor.session.Items(), (std::vector{kBox, kLevel}));
    ASSERT_TRUE(editor.session.Redo());
    EXPECT_EQ(editor.session.Items(), c.items);
}

// The first drag passes through (105, 140), and the box moves by the total of 10 right and 20
// down. The line grabbed at y 303 lies within its reach of 4 and moves down 20.
INSTANTIATE_TEST_SUITE_P(
    Drags, SelectDragCases,
    ::testing::Values(SelectDragCase{"MoveAnUnselectedItemByItsEdge",
                                     std::nullopt,
                                     {{100, 130}, {105, 140}, {110, 150}},
                                     false,
                                     {Item(Shape::Rectangle, {{110, 120}, {210, 180}}), kLevel}},
                      SelectDragCase{"MoveAThinLineGrabbedBesideIt",
                                     std::nullopt,
                                     {{150, 303}, {150, 323}},
                                     false,
                                     {kBox, Item(Shape::Line, {{50, 320}, {250, 320}})}},
                      SelectDragCase{"ResizeByTheBottomRightCorner",
                                     Point{100, 130},
                                     {{200, 160}, {220, 190}},
                                     false,
                                     {Item(Shape::Rectangle, {{100, 100}, {220, 190}}), kLevel}},
                      SelectDragCase{"ResizeByTheTopEdge",
                                     Point{100, 130},
                                     {{150, 100}, {170, 80}},
                                     false,
                                     {Item(Shape::Rectangle, {{100, 80}, {200, 160}}), kLevel}},
                      SelectDragCase{"ResizeTopLeftWithShiftStaysSquare",
                                     Point{100, 130},
                                     {{100, 100}, {150, 90}},
                                     true,
                                     {Item(Shape::Rectangle, {{130, 90}, {200, 160}}), kLevel}},
                      SelectDragCase{"ResizePastTheOppositeEdge",
                                     Point{100, 130},
                                     {{200, 130}, {50, 130}},
                                     false,
                                     {Item(Shape::Rectangle, {{100, 100}, {50, 160}}), kLevel}},
                      SelectDragCase{"MoveALinesEnd",
                                     Point{150, 300},
                                     {{250, 300}, {260, 340}},
                                     false,
                                     {kBox, Item(Shape::Line, {{50, 300}, {260, 340}})}},
                      SelectDragCase{"MoveALinesStartWithShiftIn15DegreeSteps",
                                     Point{150, 300},
                                     {{50, 300}, {60, 240}},
                                     true,
                                     {kBox, Item(Shape::Line, {{58, 248}, {250, 300}})}}),
    testing::CaseName{});

struct ClickCase {
    const char* name;
    Point at;
    std::optional<size_t> selected;
};

class SelectClickCases : public ::testing::TestWithParam<ClickCase> {};

TEST_P(SelectClickCases, SelectTheItemUnderThePoint) {
    TwoItems editor;
    editor.Click({150, 300});  // the line first, so each click must change or clear it
    editor.Click(GetParam().at);
    EXPECT_EQ(editor.session.Selected(), GetParam().selected);
    // Clicking selects without moving anything.
    EXPECT_EQ(editor.session.Items(), (std::vector{kBox, kLevel}));
}

// The reach is tolerance 3 plus half the 2-wide stroke. (97, 130) is 3 off the edge and (150, 304)
// is 4 off the line, both hits, while (150, 306) at 6 misses. Clicks inside the hollow rectangle
// or in empty space clear the selection.
INSTANTIATE_TEST_SUITE_P(Clicks, SelectClickCases,
                         ::testing::Values(ClickCase{"RectangleEdge", {100, 130}, 0},
                                           ClickCase{"NearTheRectangleEdge", {97, 130}, 0},
                                           ClickCase{"InsideAHollowRectangle", {150, 130}, {}},
                                           ClickCase{"EmptySpace", {400, 400}, {}},
                                           ClickCase{"BesideTheLine", {150, 304}, 1},
                                           ClickCase{"TooFarFromTheLine", {150, 306}, {}}),
                         testing::CaseName{});

TEST(Select, TheTopmostItemWins) {
    Editor editor;
    editor.Draw(ToolKind::Rectangle, {{100, 100}, {200, 200}});
    editor.Draw(ToolKind::Line, {{50, 150}, {250, 150}});
    editor.Draw(ToolKind::Line, {{150, 50}, {150, 250}});
    editor.session.ClearSelection();
    // Both lines cross at (150, 150), and the vertical one, drawn last at index 2, wins.
    editor.Click({150, 150});
    EXPECT_EQ(editor.session.Selected(), 2U);
    // (100, 150) lies on both the rectangle's left edge and the horizontal line, and index 1 is
    // above the rectangle.
    editor.Click({100, 150});
    EXPECT_EQ(editor.session.Selected(), 1U);
}

TEST(Select, DeleteAndBackspaceRemoveTheSelectedItemInOneStep) {
    for (const EditorKey key : {EditorKey::Delete, EditorKey::Backspace}) {
        TwoItems editor;
        // Key reports whether it acted; with nothing selected it returns false.
        EXPECT_FALSE(editor.session.Key(key)) << "nothing selected";
        editor.Click({100, 130});
        EXPECT_TRUE(editor.session.Key(key));
        EXPECT_EQ(editor.session.Items(), std::vector{kLevel});
        // Deleting also clears the selection.
        EXPECT_EQ(editor.session.Selected(), std::nullopt);
        ASSERT_TRUE(editor.session.Undo());
        EXPECT_EQ(editor.session.Items(), (std::vector{kBox, kLevel}));
    }
}

TEST(Select, CtrlWithADrawingToolSelectsAndMovesInsteadOfDrawing) {
    TwoItems editor;
    editor.session.SetTool(ToolKind::Rectangle);
    // The drag's extra true argument holds Ctrl: the press at (150, 300) grabs the line and moves
    // it down 10 instead of starting a rectangle.
    editor.Drag({{150, 300}, {150, 310}}, false, true);
    EXPECT_EQ(editor.session.Items(),
              (std::vector{kBox, Item(Shape::Line, {{50, 310}, {250, 310}})}));
    EXPECT_EQ(editor.session.Selected(), 1U);
    EXPECT_EQ(editor.session.Tool(), ToolKind::Rectangle);
}

TEST(Select, TheStyleChangesTheSelectedItemInOneStep) {
    TwoItems editor;
    editor.Click({100, 130});
    const ToolStyle blueFilled{.colour = {0, 0, 255, 255}, .width = 6, .filled = true};
    // With an item selected, SetStyle restyles it in one undo step and also becomes the Select
    // tool's stored style.
    editor.session.SetStyle(blueFilled);
    Annotation changed = Item(Shape::Rectangle, {{100, 100}, {200, 160}}, {0, 0, 255, 255}, 6);
    changed.filled = true;
    EXPECT_EQ(editor.session.Items(), (std::vector{changed, kLevel}));
    EXPECT_EQ(editor.session.Settings().StyleOf(ToolKind::Select), blueFilled);
    ASSERT_TRUE(editor.session.Undo());
    EXPECT_EQ(editor.session.Items(), (std::vector{kBox, kLevel}));
    // A line is never filled.
    editor.Click({150, 300});
    editor.session.SetStyle(blueFilled);
    // A line drops the filled flag while its width still changes to 6.
    EXPECT_FALSE(editor.session.Items()[1].filled);
    EXPECT_EQ(editor.session.Items()[1].width, 6);
}

TEST(Select, HandleAtNamesTheGripUnderThePointer) {
    TwoItems editor;
    EXPECT_EQ(editor.session.HandleAt({200, 160}), Handle::Move) << "nothing selected yet";
    editor.Click({100, 130});
    // The rectangle's eight grips sit at its corners and edge midpoints, and (202, 98) still falls
    // within the top-right grip's square. Elsewhere on the outline or on the unselected line gives
    // Move. The hollow inside and empty space give None.
    const std::vector<std::pair<Point, Handle>> cases = {
        {{100, 100}, Handle::TopLeft},     {{150, 100}, Handle::Top},
        {{202, 98}, Handle::TopRight},     {{200, 130}, Handle::Right},
        {{200, 160}, Handle::BottomRight}, {{150, 160}, Handle::Bottom},
        {{100, 160}, Handle::BottomLeft},  {{100, 130}, Handle::Left},
        {{120, 100}, Handle::Move},        {{150, 300}, Handle::Move},
        {{150, 130}, Handle::None},        {{400, 400}, Handle::None},
    };
    for (const auto& [at, handle] : cases) {
        EXPECT_EQ(editor.session.HandleAt(at), handle) << at.x << "," << at.y;
    }
    editor.Click({150, 300});
    // A selected line offers Start and End grips at its two points.
    EXPECT_EQ(editor.session.HandleAt({50, 300}), Handle::Start);
    EXPECT_EQ(editor.session.HandleAt({250, 300}), Handle::End);
}

TEST(Select, DirtyAreaCoversAMovedItemsOldAndNewPlace) {
    TwoItems editor;
    editor.Click({100, 130});
    editor.session.TakeDirty();
    editor.Drag({{100, 115}, {400, 315}});  // by the left edge, away from its grips
    const Rect dirty = editor.session.TakeDirty();
    // The old place is the box grown by 1 on each side for half the stroke. The drag from (100,
    // 115) to (400, 315) moves it 300 right and 200 down.
    EXPECT_TRUE(dirty.Contains(Rect::FromEdges(99, 99, 201, 161))) << "old place";
    EXPECT_TRUE(dirty.Contains(Rect::FromEdges(399, 299, 501, 361))) << "new place";
    EXPECT_FALSE(dirty.Contains(Rect{0, 0, 90, 90})) << "not the whole picture";
    EXPECT_TRUE(editor.session.TakeDirty().Empty()) << "taken";
    ASSERT_TRUE(editor.session.Undo());
    // Undo marks the whole 800 by 600 picture dirty rather than the item's two places.
    EXPECT_EQ(editor.session.TakeDirty(), (Rect{0, 0, 800, 600}));
}

TEST(Select, DirtyAreaCoversADeselectedItemsGrips) {
    TwoItems editor;
    editor.Click({100, 130});
    editor.session.TakeDirty();
    editor.Click({400, 400});
    const Rect dirty = editor.session.TakeDirty();
    // The expected area reaches half a grip beyond the box on every side, and one pixel further on
    // the right and bottom.
    const int grip = editor.session.GripSize();
    EXPECT_TRUE(dirty.Contains(
        Rect::FromEdges(100 - grip / 2, 100 - grip / 2, 200 + grip / 2 + 1, 160 + grip / 2 + 1)));
}

}  // namespace
}  // namespace quill
