/*
 * Checks the dirty area that TakeDirty reports. After a change it must cover what the change
 * altered on screen and, where a spared rectangle is given, leave that rectangle outside. Taking
 * it again at once must return an empty area. Each case runs its before step, takes the area to
 * clear it, applies the change, and takes the area again to test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "editor_fixture.h"
#include "fixtures/case_name.h"

namespace quill {
namespace {

using testing::Editor;

struct RepaintCase {
    const char* name;
    std::function<void(Editor&)> before;  // done before the dirty area is taken
    std::function<void(Editor&)> change;
    Rect covered;                // must lie within the dirty area after `change`
    std::optional<Rect> spared;  // must not
};

class RepaintCases : public ::testing::TestWithParam<RepaintCase> {};

TEST_P(RepaintCases, TheDirtyAreaCoversWhatChanged) {
    const RepaintCase& c = GetParam();
    Editor editor;
    c.before(editor);
    // Discards the setup's area, so only the change's own area is checked.
    editor.session.TakeDirty();
    c.change(editor);
    const Rect dirty = editor.session.TakeDirty();
    EXPECT_TRUE(dirty.Contains(c.covered))
        << dirty.x << "," << dirty.y << " " << dirty.width << "x" << dirty.height;
    if (c.spared) {
        EXPECT_FALSE(dirty.Contains(*c.spared));
    }
    // Taking the area resets it, so a second call finds nothing.
    EXPECT_TRUE(editor.session.TakeDirty().Empty());
}

// The before step for cases whose setup needs nothing.
void Nothing(Editor& /*editor*/) {}

INSTANTIATE_TEST_SUITE_P(
    Changes, RepaintCases,
    ::testing::Values(RepaintCase{"PenStrokeTheLatestSegmentOnly",
                                  [](Editor& e) {
                                      e.session.SetTool(ToolKind::Pen);
                                      e.session.Press({{10, 10}});
                                      e.session.Move({{300, 10}});
                                  },
                                  [](Editor& e) {
                                      // The new segment from (300, 10) to (300, 200) with its
                                      // 2-wide stroke must be covered, while the stroke's start
                                      // near (10, 10) stays outside.
                                      e.session.Move({{300, 200}});
                                  },
                                  Rect::FromEdges(299, 9, 302, 202), Rect{10, 10, 20, 20}},
                      RepaintCase{"ArrowDraftWithItsHead",
                                  [](Editor& e) {
                                      e.session.SetTool(ToolKind::Arrow);
                                      e.session.Press({{100, 100}});
                                      e.session.Move({{200, 100}});
                                  },
                                  [](Editor& e) {
                                      // The covered area runs from the arrow's start to the new
                                      // tip and spreads from y 94 to 107 for the head.
                                      e.session.Move({{300, 100}});
                                  },
                                  Rect::FromEdges(100, 94, 301, 107), Rect{0, 300, 10, 10}},
                      RepaintCase{"TypingAndTheCaret",
                                  [](Editor& e) {
                                      e.session.SetTool(ToolKind::Text);
                                      // The caret is placed at (100, 100); typing "abcd" then
                                      // needs four 7-wide characters plus the 1-wide caret, 29
                                      // across.
                                      e.Click({100, 100});
                                  },
                                  [](Editor& e) { e.session.Type("abcd"); }, Rect{100, 100, 29, 14},
                                  Rect{0, 300, 10, 10}},
                      RepaintCase{"FirstCropDimsEverything", Nothing,
                                  [](Editor& e) {
                                      e.session.SetTool(ToolKind::Crop);
                                      // The first crop shades everything outside it, so the whole
                                      // 800 by 600 picture must be covered.
                                      e.Drag({{100, 100}, {200, 200}});
                                  },
                                  Rect{0, 0, 800, 600}, std::nullopt},
                      RepaintCase{"ToolChangeHidesTheGrips",
                                  [](Editor& e) {
                                      // Drawing leaves the rectangle selected with grips, and the
                                      // tool change hides them, so the area must reach past the
                                      // corners at (100, 100) and (200, 200).
                                      e.session.SetTool(ToolKind::Rectangle);
                                      e.Drag({{100, 100}, {200, 200}});
                                  },
                                  [](Editor& e) { e.session.SetTool(ToolKind::Line); },
                                  Rect::FromEdges(96, 96, 205, 205), Rect{0, 300, 10, 10}}),
    testing::CaseName{});

}  // namespace
}  // namespace quill
