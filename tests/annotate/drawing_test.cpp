/*
 * Drives the editor session through the testing Editor fixture as a user would: a press, moves and
 * a release with a tool, with or without Shift. The parametrised cases check which item a drag
 * makes, that the new item is selected and can be undone, and that a drag enclosing nothing leaves
 * no item and no undo step. The other tests check that each tool keeps its own style. They also
 * check that a style left at the picture's defaults is stored as zeros, so it keeps following
 * those defaults. Finally, they check that Escape, a new press elsewhere or a tool change mid-drag
 * drops the draft or the selection without touching the items.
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
using testing::kYellow;
using Shape = Annotation::Shape;

struct DrawCase {
    const char* name;
    ToolKind tool;
    std::vector<Point> path;  // press, moves, release
    bool shift;
    std::vector<Annotation> items;
};

class DrawingCases : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawingCases, MakeTheItemAndSelectIt) {
    const DrawCase& c = GetParam();
    Editor editor;
    editor.session.SetTool(c.tool);
    editor.Drag(c.path, c.shift);
    EXPECT_EQ(editor.session.Items(), c.items);
    if (c.items.empty()) {
        EXPECT_EQ(editor.session.Selected(), std::nullopt);
        EXPECT_FALSE(editor.session.CanUndo());
    } else {
        // A new item is appended, so it is the selected one at index count minus one.
        EXPECT_EQ(editor.session.Selected(), c.items.size() - 1);
        EXPECT_TRUE(editor.session.CanUndo());
    }
}

// With Shift, a rectangle from (10,20) to (60,40) takes the larger extent, 50, and ends at
// (60,70). A line to (110,20) is about 5.7 degrees off level and snaps to (110,10). An arrow to
// (60,58) lies near 45 degrees and keeps its length of about 69, ending at (59,59). The pen drops
// the repeated last point, and a drag ending where it began makes nothing.
INSTANTIATE_TEST_SUITE_P(
    Tools, DrawingCases,
    ::testing::Values(
        DrawCase{"Rectangle",
                 ToolKind::Rectangle,
                 {{10, 20}, {30, 30}, {60, 50}},
                 false,
                 {Item(Shape::Rectangle, {{10, 20}, {60, 50}})}},
        DrawCase{"RectangleWithShiftIsASquare",
                 ToolKind::Rectangle,
                 {{10, 20}, {60, 40}},
                 true,
                 {Item(Shape::Rectangle, {{10, 20}, {60, 70}})}},
        DrawCase{"EllipseWithShiftUpLeftIsACircle",
                 ToolKind::Ellipse,
                 {{100, 100}, {80, 40}},
                 true,
                 {Item(Shape::Ellipse, {{100, 100}, {40, 40}})}},
        DrawCase{"EllipseFreely",
                 ToolKind::Ellipse,
                 {{100, 100}, {80, 40}},
                 false,
                 {Item(Shape::Ellipse, {{100, 100}, {80, 40}})}},
        DrawCase{"LineWithShiftSnapsToLevel",
                 ToolKind::Line,
                 {{10, 10}, {110, 20}},
                 true,
                 {Item(Shape::Line, {{10, 10}, {110, 10}})}},
        DrawCase{"ArrowWithShiftSnapsToTheDiagonal",
                 ToolKind::Arrow,
                 {{10, 10}, {60, 58}},
                 true,
                 {Item(Shape::Arrow, {{10, 10}, {59, 59}})}},
        DrawCase{"ArrowFreely",
                 ToolKind::Arrow,
                 {{10, 10}, {60, 58}},
                 false,
                 {Item(Shape::Arrow, {{10, 10}, {60, 58}})}},
        DrawCase{"PenKeepsEveryPoint",
                 ToolKind::Pen,
                 {{10, 10}, {20, 15}, {30, 12}, {30, 12}},
                 false,
                 {Item(Shape::Pen, {{10, 10}, {20, 15}, {30, 12}})}},
        DrawCase{"HighlighterIsWideTranslucentYellow",
                 ToolKind::Highlighter,
                 {{10, 10}, {200, 10}},
                 false,
                 {Item(Shape::Highlighter, {{10, 10}, {200, 10}}, kYellow, 12)}},
        DrawCase{"RectangleClickMakesNothing", ToolKind::Rectangle, {{10, 10}}, false, {}},
        DrawCase{"LineBackToItsStartMakesNothing",
                 ToolKind::Line,
                 {{10, 10}, {50, 50}, {10, 10}},
                 false,
                 {}},
        DrawCase{"PenClickMakesNothing", ToolKind::Pen, {{10, 10}, {10, 10}}, false, {}}),
    testing::CaseName{});

// A style set while the rectangle tool is active belongs to that tool only; switching to the line
// shows the line's default, red at width 2.
TEST(Drawing, UsesTheToolsStyleWithTheWidthTheUserChose) {
    Editor editor;
    editor.session.SetTool(ToolKind::Rectangle);
    editor.session.SetStyle({.colour = {0, 0, 255, 255}, .width = 7, .filled = true});
    editor.Drag({{10, 10}, {40, 40}});
    Annotation expected = Item(Shape::Rectangle, {{10, 10}, {40, 40}}, {0, 0, 255, 255}, 7);
    expected.filled = true;
    EXPECT_EQ(editor.session.Items(), std::vector{expected});
    // Other tools keep their own style.
    editor.session.SetTool(ToolKind::Line);
    EXPECT_EQ(editor.session.Style().colour, kRed);
    EXPECT_EQ(editor.session.Style().width, 2);
}

TEST(Drawing, AStyleAtThePicturesDefaultsKeepsFollowingThePicture) {
    Editor editor;
    editor.session.SetTool(ToolKind::Text);
    ToolStyle style = editor.session.Style();
    ASSERT_EQ(style.width, 2);
    ASSERT_EQ(style.fontSize, 14);
    style.colour = {0, 0, 255, 255};
    editor.session.SetStyle(style);
    // Only the changed colour is stored; width and font size stay 0, which Style() shows as the
    // picture's defaults 2 and 14. A font size then changed to 20 is stored as 20.
    EXPECT_EQ(editor.session.Settings().StyleOf(ToolKind::Text),
              (ToolStyle{.colour = {0, 0, 255, 255}, .width = 0, .fontSize = 0}));
    style.fontSize = 20;
    editor.session.SetStyle(style);
    EXPECT_EQ(editor.session.Settings().StyleOf(ToolKind::Text).fontSize, 20);
    EXPECT_EQ(editor.session.Style().fontSize, 20);
}

TEST(Drawing, EscapeDropsTheDragInProgress) {
    Editor editor;
    editor.Draw(ToolKind::Line, {{10, 10}, {50, 10}});
    for (const ToolKind tool : {ToolKind::Rectangle, ToolKind::Select, ToolKind::Crop}) {
        editor.session.SetTool(tool);
        editor.session.Press({{30, 10}});
        editor.session.Move({{90, 90}});
        // During a drag the session takes Escape. The release after it makes no item, and with the
        // crop tool no crop either, so the crop stays the whole 800 by 600 picture.
        EXPECT_TRUE(editor.session.Key(EditorKey::Escape)) << static_cast<int>(tool);
        editor.session.Release({{90, 90}});
        EXPECT_EQ(editor.session.Items(), std::vector{Item(Shape::Line, {{10, 10}, {50, 10}})});
        EXPECT_EQ(editor.session.Crop(), (Rect{0, 0, 800, 600}));
    }
    EXPECT_FALSE(editor.session.Key(EditorKey::Escape)) << "no drag: the window's key";
}

TEST(Drawing, ANewDrawingPressDropsTheSelection) {
    Editor editor;
    editor.session.SetTool(ToolKind::Rectangle);
    editor.Drag({{10, 10}, {40, 40}});
    ASSERT_EQ(editor.session.Selected(), 0U);
    // A click with the drawing tool away from the item clears the selection and, being only a
    // click, adds nothing.
    editor.Click({200, 200});
    EXPECT_EQ(editor.session.Selected(), std::nullopt);
    EXPECT_EQ(editor.session.Items().size(), 1U);
}

TEST(Drawing, ChangingToolMidDragDropsTheDraft) {
    Editor editor;
    editor.session.SetTool(ToolKind::Pen);
    editor.session.Press({{10, 10}});
    editor.session.Move({{50, 50}});
    // Changing tool mid-drag drops the pen draft, so the release with the line tool finds no draft
    // and Changed stays false.
    editor.session.SetTool(ToolKind::Line);
    editor.session.Release({{60, 60}});
    EXPECT_TRUE(editor.session.Items().empty());
    EXPECT_FALSE(editor.session.Changed());
}

}  // namespace
}  // namespace quill
