/*
 * Checks which drawing calls a session's Render and the free DrawItem function make, and in what
 * order, as recorded by RecordingCanvas. Render draws the visible part of the picture first. Then
 * come the items meeting the area in list order, then any item being drawn. With decorations on,
 * it adds selection grips, crop shading and outline, and text-editing marks. Helper functions
 * build the expected CanvasCall values, and Document sets up a fixed four-item session used by
 * most tests.
 */
#include "annotate/render.h"

#include <gtest/gtest.h>

#include <vector>

#include "annotate/annotation_geometry.h"
#include "editor_fixture.h"
#include "recording_canvas.h"

namespace quill {
namespace {

using testing::CanvasCall;
using testing::Editor;
using testing::kRed;
using testing::kYellow;
using testing::RecordingCanvas;
using Kind = CanvasCall::Kind;

const Rgba kWhite{255, 255, 255, 255};
const Rgba kGripOutline{40, 40, 40, 255};
// Half-transparent black for the bands outside a crop.
const Rgba kShade{0, 0, 0, 128};

CanvasCall Picture(Rect r) {
    return {.kind = Kind::DrawPicture, .rect = r};
}
CanvasCall Fill(Rect r, Rgba colour) {
    return {.kind = Kind::FillRect, .rect = r, .colour = colour};
}
CanvasCall Outline(Rect r, Rgba colour, int width) {
    return {.kind = Kind::StrokeRect, .rect = r, .colour = colour, .width = width};
}
CanvasCall Path(std::vector<Point> points, Rgba colour, int width,
                Canvas::Blend blend = Canvas::Blend::Normal) {
    return {.kind = Kind::StrokePath,
            .points = std::move(points),
            .colour = colour,
            .width = width,
            .blend = blend};
}
CanvasCall Polygon(std::vector<Point> points, Rgba colour) {
    return {.kind = Kind::FillPolygon, .points = std::move(points), .colour = colour};
}
// The text tool's default backing behind red 14-pixel text.
const TextBackdrop kWhiteBox{TextBacking::Box, kWhite, 3};

CanvasCall Text(Point at, std::string text, Rgba colour, int size,
                TextBackdrop backdrop = kWhiteBox) {
    return {.kind = Kind::DrawText,
            .points = {at},
            .colour = colour,
            .text = std::move(text),
            .fontSize = size,
            .backdrop = backdrop};
}

// A rectangle, a highlighter stroke, a text and an arrow (drawn last, so selected).
struct Document : Editor {
    // Each Draw appends one item, giving indexes 0 rectangle, 1 highlighter, 2 text and 3 arrow;
    // the click at (480, 400) lands on the arrow's shaft.
    Document() {
        Draw(ToolKind::Rectangle, {{10, 10}, {60, 40}});
        Draw(ToolKind::Highlighter, {{100, 100}, {200, 100}});
        TypeText({300, 300}, "Hi");
        Draw(ToolKind::Arrow, {{400, 400}, {500, 400}});
        session.Press({{480, 400}});  // selects the arrow with the select tool
        session.Release({{480, 400}});
    }

    // Uses a fresh canvas on each call, so repeated renders of one document never mix their calls.
    std::vector<CanvasCall> Render(Rect area, bool decorations) const {
        RecordingCanvas canvas;
        session.Render(canvas, area, decorations);
        return canvas.calls;
    }
};

// The arrow from (400, 400) to (500, 400) becomes a shaft stopping 10 short at x 490 plus a filled
// triangle whose tip is the end point. The highlighter becomes a 12-wide yellow Multiply stroke.
const std::vector<CanvasCall> kItems = {
    Outline({10, 10, 50, 30}, kRed, 2),
    Path({{100, 100}, {200, 100}}, kYellow, 12, Canvas::Blend::Multiply),
    Text({300, 300}, "Hi", kRed, 14),
    Path({{400, 400}, {490, 400}}, kRed, 2),
    Polygon({{500, 400}, {490, 405}, {490, 395}}, kRed),
};

// Joins the expected parts in the given order, which is the drawing order Render must keep.
std::vector<CanvasCall> Concat(std::vector<std::vector<CanvasCall>> parts) {
    std::vector<CanvasCall> all;
    for (auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(Render, ThePictureThenTheItemsInOrderWithoutDecorations) {
    const Document document;
    // Guards the setup: without the arrow selected, the grip expectations below would not apply.
    ASSERT_EQ(document.session.Selected(), 3U);
    EXPECT_EQ(document.Render({0, 0, 800, 600}, false),
              Concat({{Picture({0, 0, 800, 600})}, kItems}));
}

TEST(Render, DecorationsAddTheSelectionsGrips) {
    const Document document;
    // Each grip is a 7 by 7 white square centred on an arrow end, 400 minus 3 giving 397. It is
    // filled and then outlined 1 wide, after all items.
    EXPECT_EQ(
        document.Render({0, 0, 800, 600}, true),
        Concat({{Picture({0, 0, 800, 600})},
                kItems,
                {Fill({397, 397, 7, 7}, kWhite), Outline({397, 397, 7, 7}, kGripOutline, 1),
                 Fill({497, 397, 7, 7}, kWhite), Outline({497, 397, 7, 7}, kGripOutline, 1)}}));
}

TEST(Render, OnlyItemsMeetingTheAreaAreDrawnAndTheAreaStaysOnThePicture) {
    const Document document;
    // Only the rectangle, spanning 10 to 60 by 10 to 40, meets the 80 by 80 area.
    EXPECT_EQ(document.Render({0, 0, 80, 80}, false),
              (std::vector{Picture({0, 0, 80, 80}), kItems[0]}));
    // The 800 by 600 picture clips the area to 100 by 100, and no item reaches it.
    EXPECT_EQ(document.Render({700, 500, 200, 200}, false),
              (std::vector{Picture({700, 500, 100, 100})}));
    // An area wholly off the picture draws nothing, not even decorations.
    EXPECT_TRUE(document.Render({900, 0, 50, 50}, true).empty());
}

TEST(Render, TheItemBeingDrawnComesLast) {
    Document document;
    document.session.SetTool(ToolKind::Pen);
    document.session.Press({{20, 500}});
    document.session.Move({{30, 510}});
    // No grips follow the pen draft: after SetTool the arrow's grips are not drawn.
    EXPECT_EQ(
        document.Render({0, 0, 800, 600}, true),
        Concat({{Picture({0, 0, 800, 600})}, kItems, {Path({{20, 500}, {30, 510}}, kRed, 2)}}));
}

TEST(Render, ACropDimsTheOutsideAndOutlinesItWithDecorationsOnly) {
    Document document;
    document.session.SetTool(ToolKind::Crop);
    document.Drag({{100, 100}, {300, 200}});
    ASSERT_EQ(document.session.Crop(), (Rect{100, 100, 200, 100}));
    // Four bands cover the picture outside the crop {100, 100, 200, 100}: full width above and
    // below, then left and right at the crop's height, followed by a white 1-wide outline. In the
    // 50 by 50 area only the top band is filled, clipped to the area, while the outline is still
    // recorded in full.
    const std::vector<CanvasCall> shade = {
        Fill({0, 0, 800, 100}, kShade), Fill({0, 200, 800, 400}, kShade),
        Fill({0, 100, 100, 100}, kShade), Fill({300, 100, 500, 100}, kShade),
        Outline({100, 100, 200, 100}, kWhite, 1)};
    EXPECT_EQ(document.Render({0, 0, 800, 600}, true),
              Concat({{Picture({0, 0, 800, 600})}, kItems, shade}));
    // Without decorations the crop leaves no mark on the drawing.
    EXPECT_EQ(document.Render({0, 0, 800, 600}, false),
              Concat({{Picture({0, 0, 800, 600})}, kItems}));
    // Only the shaded bands within the area are filled.
    EXPECT_EQ(document.Render({0, 0, 50, 50}, true),
              (std::vector{Picture({0, 0, 50, 50}), kItems[0], Fill({0, 0, 50, 50}, kShade),
                           Outline({100, 100, 200, 100}, kWhite, 1)}));
}

TEST(Render, TheCropBeingDraggedIsShown) {
    Document document;
    document.session.SetTool(ToolKind::Crop);
    document.session.Press({{0, 0}});
    document.session.Move({{800, 300}});
    const std::vector<CanvasCall> calls = document.Render({0, 0, 800, 600}, true);
    // The rectangle dragged from (0, 0) to (800, 300) is outlined as the last call.
    EXPECT_EQ(calls.back(), Outline({0, 0, 800, 300}, kWhite, 1));
    EXPECT_EQ(document.session.Crop(), (Rect{0, 0, 800, 600})) << "not until released";
}

TEST(Render, TheCaretFollowsTheTypedText) {
    Editor editor;
    editor.session.SetTool(ToolKind::Text);
    editor.Click({50, 50});
    editor.session.Type("ab");
    editor.session.Key(EditorKey::Enter);
    editor.session.Type("c");
    RecordingCanvas canvas;
    editor.session.Render(canvas, {0, 0, 800, 600}, true);
    // With 7-wide characters at size 14, the caret after "c" on the second line sits at x 50 + 7 =
    // 57 and y 50 + 14 = 64. It is one pixel wide and a line tall, drawn after the text.
    EXPECT_EQ(canvas.calls,
              (std::vector{Picture({0, 0, 800, 600}), Text({50, 50}, "ab\nc", kRed, 14),
                           Fill({57, 64, 1, 14}, kRed)}));
}

// While typing: the caret, the selection tinted over the text, and an input method's
// composition underlined in the text's colour with the caret within it.
TEST(Render, TheSelectionAndACompositionAreMarked) {
    const Rgba selection{40, 120, 255, 100};
    Editor editor;
    editor.session.SetTool(ToolKind::Text);
    editor.Click({10, 10});
    editor.session.Type("abcd\nef");
    // Shift+Up from the end of "ef" keeps column 2 and extends the selection back onto line one,
    // putting the caret at x 10 + 2 × 7 = 24, y 10.
    editor.session.Key(EditorKey::Up, {.shift = true});
    const auto render = [&] {
        RecordingCanvas canvas;
        editor.session.Render(canvas, {0, 0, 800, 600}, true);
        return canvas.calls;
    };
    // The caret comes before the two tint rows. The first row runs from the caret past the end of
    // "abcd", and the second covers "ef", 14 wide.
    EXPECT_EQ(render(),
              (std::vector{Picture({0, 0, 800, 600}), Text({10, 10}, "abcd\nef", kRed, 14),
                           Fill({24, 10, 1, 14}, kRed), Fill({24, 10, 17, 14}, selection),
                           Fill({10, 24, 14, 14}, selection)}));
    // The preedit replaces the selected text in the drawn string, giving "abxyz", and no tint is
    // drawn. The caret sits one character in at 24 + 7 = 31. The underline spans the three preedit
    // characters, 21 wide, on the line's last pixel row at y 23.
    editor.session.Compose({.preedit = "xyz", .preeditCaret = 1});
    EXPECT_EQ(render(), (std::vector{Picture({0, 0, 800, 600}), Text({10, 10}, "abxyz", kRed, 14),
                                     Fill({31, 10, 1, 14}, kRed), Fill({24, 23, 21, 1}, kRed)}));
    editor.session.Key(EditorKey::Escape);
    // Escape drops the preedit, and the selected text is gone as well, leaving only "ab".
    EXPECT_EQ(editor.session.Items().front().text, "ab") << "an uncommitted composition goes";
}

// Light text gets a dark backing and dark text a white one, reaching further for larger
// text; the item's bounds take the backing in.
TEST(Render, TextIsDrawnOverItsBacking) {
    const Rgba dark{20, 20, 20, 255};
    struct Case {
        Rgba colour;
        int fontSize;
        TextBacking backing;
        TextBackdrop backdrop;
    };
    const std::vector<Case> cases = {
        {kRed, 14, TextBacking::Box, kWhiteBox},
        {kYellow, 50, TextBacking::Box, {TextBacking::Box, dark, 10}},
        {{0, 0, 0, 255}, 48, TextBacking::Outline, {TextBacking::Outline, kWhite, 4}},
        {kWhite, 14, TextBacking::Outline, {TextBacking::Outline, dark, 2}},
        {kRed, 14, TextBacking::None, {}},
    };
    testing::FixedWidthMetrics metrics;
    for (const Case& c : cases) {
        Annotation item = testing::Item(Annotation::Shape::Text, {{100, 100}}, c.colour);
        item.text = "ab";
        item.fontSize = c.fontSize;
        item.backing = c.backing;
        RecordingCanvas canvas;
        // DrawItem makes one DrawText call carrying the backdrop rather than drawing the backing
        // as separate calls.
        DrawItem(canvas, item);
        EXPECT_EQ(canvas.calls,
                  std::vector{Text({100, 100}, "ab", c.colour, c.fontSize, c.backdrop)});
        const int m = c.backdrop.margin;
        // With the fixed metrics "ab" is fontSize wide and tall, and the margin widens it on every
        // side: size 14 with margin 3 gives {97, 97, 20, 20}.
        EXPECT_EQ(ItemBounds(item, metrics),
                  (Rect{100 - m, 100 - m, c.fontSize + 2 * m, c.fontSize + 2 * m}));
    }
}

TEST(Render, FilledShapesAndEllipses) {
    // Corners are given in either order, yet every ellipse and rectangle comes out as {10, 10, 50,
    // 30}. Filled shapes use Fill calls, which take no width.
    const std::vector<std::pair<Annotation, CanvasCall>> cases = {
        {testing::Item(Annotation::Shape::Ellipse, {{60, 40}, {10, 10}}, kRed, 3),
         {.kind = Kind::StrokeEllipse, .rect = {10, 10, 50, 30}, .colour = kRed, .width = 3}},
        {[] {
             Annotation item = testing::Item(Annotation::Shape::Ellipse, {{10, 10}, {60, 40}});
             item.filled = true;
             return item;
         }(),
         {.kind = Kind::FillEllipse, .rect = {10, 10, 50, 30}, .colour = kRed}},
        {[] {
             Annotation item = testing::Item(Annotation::Shape::Rectangle, {{10, 40}, {60, 10}});
             item.filled = true;
             return item;
         }(),
         Fill({10, 10, 50, 30}, kRed)},
        {testing::Item(Annotation::Shape::Pen, {{1, 1}, {2, 3}, {4, 4}}),
         Path({{1, 1}, {2, 3}, {4, 4}}, kRed, 2)},
    };
    for (const auto& [item, call] : cases) {
        RecordingCanvas canvas;
        DrawItem(canvas, item);
        EXPECT_EQ(canvas.calls, std::vector{call});
    }
}

}  // namespace
}  // namespace quill
