#include "capture/picker_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/case_name.h"

namespace quill {
namespace {

struct LayoutCase {
    const char* name;
    int listed;
    int shown;
    int columns;
    std::vector<Rect> cells;
};

class PickerLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PickerLayoutTable, GridOnFullHdMonitor) {
    const LayoutCase& c = GetParam();
    const PickerGrid grid = LayOutPicker(1920, 1080, c.listed, c.shown);
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.cells, c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickerLayoutTable,
    ::testing::Values(
        // Only the desktop: one cell over everything but the side margins.
        LayoutCase{"NoWindows", 0, 0, 1, {Rect::FromEdges(5, 0, 1910, 1080)}},
        // Three windows and the desktop fill a 2 x 2 grid.
        LayoutCase{"ThreeWindows",
                   3,
                   3,
                   2,
                   {Rect::FromEdges(5, 0, 950, 540), Rect::FromEdges(965, 0, 1910, 540),
                    Rect::FromEdges(5, 540, 950, 1080), Rect::FromEdges(965, 540, 1910, 1080)}},
        LayoutCase{"SevenWindows",
                   7,
                   7,
                   3,
                   {Rect::FromEdges(5, 0, 630, 360), Rect::FromEdges(645, 0, 1270, 360),
                    Rect::FromEdges(1285, 0, 1910, 360), Rect::FromEdges(5, 360, 630, 720),
                    Rect::FromEdges(645, 360, 1270, 720), Rect::FromEdges(1285, 360, 1910, 720),
                    Rect::FromEdges(5, 720, 630, 1080), Rect::FromEdges(645, 720, 1270, 1080)}},
        // Untitled windows get no cell but still size the grid: it ends with empty cells.
        LayoutCase{"UntitledWindowsCountInTheGrid",
                   7,
                   2,
                   3,
                   {Rect::FromEdges(5, 0, 630, 360), Rect::FromEdges(645, 0, 1270, 360),
                    Rect::FromEdges(1285, 0, 1910, 360)}},
        // Eight windows and the desktop still fit three columns; nine need four.
        LayoutCase{"EightWindowsFillThreeColumns", 8, 0, 3, {Rect::FromEdges(5, 0, 630, 360)}},
        LayoutCase{"NineWindowsNeedFourColumns", 9, 0, 4, {Rect::FromEdges(5, 0, 470, 270)}}),
    testing::CaseName());

TEST(PickerLayout, IntegerCellsOnOddSizes) {
    const PickerGrid grid = LayOutPicker(1000, 701, 3, 3);
    EXPECT_EQ(grid.cellWidth, 500);
    EXPECT_EQ(grid.cellHeight, 350);
    EXPECT_EQ(grid.cells[3], Rect::FromEdges(505, 350, 990, 700));
}

struct HitCase {
    const char* name;
    int x;
    int y;
    std::optional<size_t> first;  // the cell a click picks
    std::vector<bool> inside;     // which cells the point lights
};

class PickerHitTable : public ::testing::TestWithParam<HitCase> {};

// Seven windows at 1920 x 1080: cells 640 x 360, each 625 wide from 5 into its column.
TEST_P(PickerHitTable, SevenWindowGrid) {
    const HitCase& c = GetParam();
    const std::vector<Rect> cells = LayOutPicker(1920, 1080, 7, 7).cells;
    EXPECT_EQ(CellAt(cells, c.x, c.y), c.first);
    for (size_t i = 0; i < c.inside.size(); ++i) {
        EXPECT_EQ(IsInside(c.x, c.y, cells[i]), c.inside[i]) << "cell " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickerHitTable,
    ::testing::Values(
        HitCase{"InsideFirst", 300, 100, 0, {true, false, false, false}},
        HitCase{"LeftEdge", 5, 0, 0, {true, false, false, false}},
        // Right and bottom edges count as inside.
        HitCase{"RightEdge", 630, 100, 0, {true, false, false, false}},
        // The 14 columns between two cells of a row belong to neither.
        HitCase{"GapStart", 631, 100, std::nullopt, {false, false, false, false}},
        HitCase{"GapEnd", 644, 100, std::nullopt, {false, false, false, false}},
        HitCase{"AfterGap", 645, 100, 1, {false, true, false, false}},
        // Rows touch: the shared edge lights both cells and a click picks the upper one.
        HitCase{"SharedEdge", 300, 360, 0, {true, false, false, true}},
        HitCase{"LeftMargin", 4, 100, std::nullopt, {false, false, false, false}}),
    testing::CaseName());

}  // namespace
}  // namespace quill
