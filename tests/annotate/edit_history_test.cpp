/*
 * Tests the undo history behind an editor session. A table of step sequences drives the shared
 * Editor fixture through drawing, crop drags, deleting and undo or redo, then compares the items'
 * first points, the crop and the Changed, CanUndo and CanRedo flags. A direct test of EditHistory
 * checks that Record ignores a state equal to the current one and drops the redo steps when a new
 * state follows an undo.
 */
#include "annotate/edit_history.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"
#include "fixtures/case_name.h"

namespace quill {
namespace {

using testing::Editor;

// The crop when nothing is cropped; cases expect it whenever no crop remains after their steps.
const Rect kWhole{0, 0, 800, 600};

struct Step {
    enum Kind { Draw, Crop, Delete, Undo, Redo } kind;
    Point from{};
    Point to{};
    // Defaults to true, so a plain Undo or Redo step expects a change.
    bool changes = true;  // Undo and Redo: what they return
};

struct HistoryCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Point> itemStarts;  // each item's first point, in order
    Rect crop;
    // Whether the session differs from its opening state, not whether anything has been done.
    bool changed;
    bool canUndo;
    bool canRedo;
};

class HistoryCases : public ::testing::TestWithParam<HistoryCase> {};

// Draw: a rectangle from `from` to `to`. Crop: a crop tool drag. Delete: the first item.
TEST_P(HistoryCases, EndInTheExpectedState) {
    const HistoryCase& c = GetParam();
    Editor editor;
    EditorSession& session = editor.session;
    for (const Step& s : c.steps) {
        switch (s.kind) {
            case Step::Draw:
                editor.Draw(ToolKind::Rectangle, {s.from, s.to});
                break;
            case Step::Crop:
                session.SetTool(ToolKind::Crop);
                editor.Drag({s.from, s.to});
                break;
            case Step::Delete:
                session.SetTool(ToolKind::Select);
                // Selects the first item by clicking its first point; Key must report the Delete
                // key as handled.
                editor.Click(session.Items().front().points.front());
                ASSERT_TRUE(session.Key(EditorKey::Delete));
                break;
            case Step::Undo:
                // An ASSERT stops the case at the first Undo or Redo that returns the wrong
                // answer.
                ASSERT_EQ(session.Undo(), s.changes);
                break;
            case Step::Redo:
                ASSERT_EQ(session.Redo(), s.changes);
                break;
        }
    }
    // Items are identified by their first points, since each case draws from distinct starting
    // points kA and kB.
    std::vector<Point> starts;
    for (const Annotation& item : session.Items()) {
        starts.push_back(item.points.front());
    }
    EXPECT_EQ(starts, c.itemStarts);
    EXPECT_EQ(session.Crop(), c.crop);
    EXPECT_EQ(session.Changed(), c.changed);
    EXPECT_EQ(session.CanUndo(), c.canUndo);
    EXPECT_EQ(session.CanRedo(), c.canRedo);
}

using S = Step;
const Point kA{10, 10};
const Point kB{300, 200};

// In CropIsClampedAndNormalised, the drag from 900,700 back to 700,500 starts past the 800 x 600
// picture, so it is clamped to 800,600 and ordered, giving x 700, y 500 and a width and height of
// 100. CropClickKeepsTheCrop shows that a zero-size drag records no step, so one Undo returns to
// the opening state. BackAtTheOpeningStateIsUnchanged leaves Changed false while CanUndo stays
// true.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HistoryCases,
    ::testing::Values(
        HistoryCase{"NothingToUndoOrRedo",
                    {{S::Undo, {}, {}, false}, {S::Redo, {}, {}, false}},
                    {},
                    kWhole,
                    false,
                    false,
                    false},
        HistoryCase{"CropThenUndo",
                    {{S::Crop, {10, 10}, {110, 60}}, {S::Undo}},
                    {},
                    kWhole,
                    false,
                    false,
                    true},
        HistoryCase{"CropUndoRedo",
                    {{S::Crop, {10, 10}, {110, 60}}, {S::Undo}, {S::Redo}},
                    {},
                    {10, 10, 100, 50},
                    true,
                    true,
                    false},
        HistoryCase{"CropIsClampedAndNormalised",
                    {{S::Crop, {900, 700}, {700, 500}}},
                    {},
                    {700, 500, 100, 100},
                    true,
                    true,
                    false},
        HistoryCase{"CropClickKeepsTheCrop",
                    {{S::Crop, {10, 10}, {110, 60}}, {S::Crop, {50, 50}, {50, 50}}, {S::Undo}},
                    {},
                    kWhole,
                    false,
                    false,
                    true},
        HistoryCase{"CropsAndItemsUndoneInOrder",
                    {{S::Draw, kA, {50, 50}},
                     {S::Crop, {5, 5}, {400, 300}},
                     {S::Draw, kB, {350, 250}},
                     {S::Undo},
                     {S::Undo}},
                    {kA},
                    kWhole,
                    true,
                    true,
                    true},
        HistoryCase{"CropsAndItemsRedoneInOrder",
                    {{S::Draw, kA, {50, 50}},
                     {S::Crop, {5, 5}, {400, 300}},
                     {S::Draw, kB, {350, 250}},
                     {S::Undo},
                     {S::Undo},
                     {S::Undo},
                     {S::Redo},
                     {S::Redo},
                     {S::Redo},
                     {S::Redo, {}, {}, false}},
                    {kA, kB},
                    {5, 5, 395, 295},
                    true,
                    true,
                    false},
        HistoryCase{"ANewEditAfterUndoDropsTheRedoSteps",
                    {{S::Draw, kA, {50, 50}},
                     {S::Draw, kB, {350, 250}},
                     {S::Undo},
                     {S::Crop, {5, 5}, {400, 300}},
                     {S::Redo, {}, {}, false}},
                    {kA},
                    {5, 5, 395, 295},
                    true,
                    true,
                    false},
        HistoryCase{"DeleteIsOneStep",
                    {{S::Draw, kA, {50, 50}}, {S::Draw, kB, {350, 250}}, {S::Delete}, {S::Undo}},
                    {kA, kB},
                    kWhole,
                    true,
                    true,
                    true},
        HistoryCase{"BackAtTheOpeningStateIsUnchanged",
                    {{S::Draw, kA, {50, 50}}, {S::Delete}},
                    {},
                    kWhole,
                    false,
                    true,
                    false}),
    testing::CaseName{});

TEST(EditHistory, RecordsOnlyChangesAndForgetsTheRedoStepsOnANewOne) {
    const DocumentState opening{{}, kWhole};
    DocumentState cropped{{}, {1, 1, 10, 10}};
    EditHistory history(opening);
    // Recording the current state again is not a step, so there is nothing to undo.
    EXPECT_FALSE(history.Record(opening));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.Record(cropped));
    EXPECT_EQ(history.Current(), cropped);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.Current(), opening);
    EXPECT_TRUE(history.CanRedo());
    DocumentState other{{}, {2, 2, 5, 5}};
    // A new state after an undo clears the redo step that led to the cropped state.
    EXPECT_TRUE(history.Record(other));
    EXPECT_FALSE(history.CanRedo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.Current(), opening);
    // Opening stays the first state, however much is recorded or undone.
    EXPECT_EQ(history.Opening(), opening);
}

}  // namespace
}  // namespace quill
