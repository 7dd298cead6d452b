#include "capture/window_picker.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_windows.h"

namespace quill {
namespace {

using Kind = PickerOutcome::Kind;
using Button = WindowPicker::Button;

class WindowPickerTest : public ::testing::Test {
protected:
    WindowPickerTest() {
        // Top first: a dialog of the editor, the editor, an untitled window, a minimised
        // terminal, a utility window.
        windows_.stacked = {
            {20, WindowKind::Other, true, false, false, "Save as"},
            {10, WindowKind::Normal, false, false, false, "Editor"},
            {11, WindowKind::Untyped, false, false, false, ""},
            {12, WindowKind::Normal, false, false, true, "Terminal"},
            {30, WindowKind::Other, false, false, false, "Palette"},
        };
    }
    std::vector<WindowId> CellWindows() const {
        std::vector<WindowId> ids;
        for (const PickerCell& cell : picker_.Cells()) {
            ids.push_back(cell.window);
        }
        return ids;
    }

    fake::FakeWindowSystem windows_;
    WindowPicker picker_{windows_};
};

// Three taskbar windows (one untitled) and the desktop make a 2 x 2 grid with three cells.
TEST_F(WindowPickerTest, TitledTaskbarWindowsThenTheDesktop) {
    picker_.Start(1920, 1080);
    EXPECT_EQ(CellWindows(), (std::vector<WindowId>{10, 12, fake::FakeWindowSystem::kRoot}));
    EXPECT_TRUE(picker_.Cells()[1].minimised);
    EXPECT_TRUE(picker_.Cells()[2].desktop);
    EXPECT_EQ(picker_.Cells()[2].rect, Rect::FromEdges(5, 540, 950, 1080));
}

TEST_F(WindowPickerTest, DesktopCellIsTheDesktopWindowWhenThereIsOne) {
    windows_.stacked.push_back({40, WindowKind::Desktop, false, false, false, "desktop"});
    picker_.Start(1920, 1080);
    EXPECT_EQ(picker_.Desktop(), 40u);
    EXPECT_EQ(CellWindows().back(), 40u);
}

TEST_F(WindowPickerTest, PointerLightsTheCellsUnderIt) {
    windows_.stacked = {};
    for (WindowId id = 100; id < 107; ++id) {
        windows_.stacked.push_back({id, WindowKind::Normal, false, false, false, "w"});
    }
    picker_.Start(1920, 1080);  // 3 x 3 cells of 640 x 360
    EXPECT_EQ(picker_.PointerAt(300, 100), (std::vector<size_t>{0}));
    EXPECT_TRUE(picker_.Lit(0));
    EXPECT_TRUE(picker_.PointerAt(310, 110).empty());
    // The shared edge of two rows lights both.
    EXPECT_EQ(picker_.PointerAt(300, 360), (std::vector<size_t>{3}));
    EXPECT_TRUE(picker_.Lit(0) && picker_.Lit(3));
    // In the gap between two cells nothing is lit.
    EXPECT_EQ(picker_.PointerAt(640, 100), (std::vector<size_t>{0, 3}));
    EXPECT_FALSE(picker_.Lit(0) || picker_.Lit(3));
}

TEST_F(WindowPickerTest, LeftClickPicksAndRestoresTheWindow) {
    picker_.Start(1920, 1080);
    const Rect terminal = picker_.Cells()[1].rect;
    EXPECT_EQ(picker_.ButtonReleased(Button::Left, terminal.x + 10, terminal.y + 10),
              (PickerOutcome{Kind::Picked, 12}));
    EXPECT_EQ(windows_.activated, (std::vector<WindowId>{12}));
    EXPECT_FALSE(windows_.stacked[3].minimised);
}

TEST_F(WindowPickerTest, ClicksThatDoNotPick) {
    windows_.stacked.resize(2);  // dialog and editor: 2 x 2 grid
    picker_.Start(1920, 1080);
    struct Click {
        Button button;
        int x, y;
        PickerOutcome outcome;
    };
    const Click clicks[] = {
        {Button::Right, 100, 100, {Kind::Cancelled, 0}},  // right click on a cell cancels
        {Button::Right, 955, 100, {}},                    // right click in a gap: nothing
        {Button::Left, 955, 100, {}},                     // left click in a gap: nothing
        {Button::Other, 100, 100, {}},                    // middle button: nothing
        {Button::Left, 1500, 800, {}},                    // an empty cell of the grid
    };
    for (const Click& click : clicks) {
        EXPECT_EQ(picker_.ButtonReleased(click.button, click.x, click.y), click.outcome)
            << click.x << "," << click.y;
    }
    EXPECT_TRUE(windows_.activated.empty());
    EXPECT_EQ(WindowPicker::EscapeReleased(), (PickerOutcome{Kind::Cancelled, 0}));
}

TEST_F(WindowPickerTest, SharedEdgeClickPicksTheUpperCell) {
    windows_.stacked = {};
    for (WindowId id = 100; id < 107; ++id) {
        windows_.stacked.push_back({id, WindowKind::Normal, false, false, false, "w"});
    }
    picker_.Start(1920, 1080);
    EXPECT_EQ(picker_.ButtonReleased(Button::Left, 300, 360), (PickerOutcome{Kind::Picked, 100}));
}

}  // namespace
}  // namespace quill
