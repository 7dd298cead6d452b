// The editor's entry points offscreen: a kept edit opens with its items and crop, each item
// as editable as if just drawn, and Done ends with the items and crop that made the picture.
#include "annotate/gui/picture_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "annotate/gui/editor_window.h"
#include "fixtures/gui_test.h"
#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

// Fixture for driving the editor's entry point, with a fake key-value store and waiter for the
// editor to use.
class PictureEditorTest : public testing::GuiTest {
protected:
    // Finds the editor window by scanning the top-level widgets for the first visible
    // EditorWindow; returns null when none is shown.
    static EditorWindow* OpenWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<EditorWindow*>(widget); window && window->isVisible()) {
                return window;
            }
        }
        return nullptr;
    }

    fake::FakeKeyValueStore store_;
    SleepingWaiter waiter_;
};

// Rectangles are made filled and every item 3 px wide, so the box colours its inside and the line
// stays a stroke.
Annotation Item(Annotation::Shape shape, std::vector<Point> points, Rgba colour) {
    Annotation item;
    item.shape = shape;
    item.points = std::move(points);
    item.colour = colour;
    item.width = 3;
    item.filled = shape == Annotation::Shape::Rectangle;
    return item;
}

TEST_F(PictureEditorTest, AKeptEditOpensWithEveryItemEditableAndEndsWithTheItems) {
    Bitmap grey = MakeBitmap(120, 80, 3);
    std::fill(grey.pixels.begin(), grey.pixels.end(), uint8_t{128});
    const Annotation box =
        Item(Annotation::Shape::Rectangle, {{10, 10}, {40, 30}}, {250, 0, 0, 255});
    const Annotation line = Item(Annotation::Shape::Line, {{60, 10}, {100, 60}}, {0, 0, 250, 255});
    // The crop starts at (5, 5), so flattened coordinates are picture coordinates minus 5.
    const DocumentState kept{{box, line}, {5, 5, 100, 60}};

    std::optional<EditOutcome> outcome;
    bool ended = false;
    OpenPictureEditor({std::make_shared<const Bitmap>(std::move(grey)), kept}, "shot.png", store_,
                      waiter_, [&](std::optional<EditOutcome> result) {
                          ended = true;
                          outcome = std::move(result);
                      });
    // A QPointer, because the window can go away after Done and the last check waits for it to
    // become null.
    const QPointer<EditorWindow> window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EditorSession& session = window->Session();
    EXPECT_EQ(session.Items(), kept.items);
    EXPECT_EQ(session.Crop(), kept.crop);
    EXPECT_FALSE(session.Changed());
    EXPECT_FALSE(session.CanUndo());

    session.SetTool(ToolKind::Select);
    // (80, 35) lies on the line: from (60, 10) with slope 50/40, x = 80 gives y = 10 + 20 * 1.25 =
    // 35.
    session.Press({{80, 35}});
    session.Release({{80, 35}});
    EXPECT_EQ(session.Selected(), std::optional<size_t>(1));
    EXPECT_TRUE(session.Key(EditorKey::Delete));
    EXPECT_TRUE(session.Changed());

    window->Done();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(outcome.has_value());
    // The deleted line is gone while the kept crop is unchanged.
    EXPECT_EQ(outcome->state, (DocumentState{{box}, kept.crop}));
    EXPECT_EQ(outcome->flattened.width, 100);
    EXPECT_EQ(outcome->flattened.height, 60);
    const uint8_t* inBox = outcome->flattened.Row(15) + 15 * 3;  // picture pixel (20, 20)
    // The box is filled, so its inside is its colour, not the grey.
    EXPECT_EQ(std::vector<uint8_t>(inBox, inBox + 3), (std::vector<uint8_t>{250, 0, 0}));
    // The window closes after Done without further input.
    EXPECT_TRUE(ProcessEventsUntil([&] { return window.isNull(); }));
}

}  // namespace
}  // namespace quill
