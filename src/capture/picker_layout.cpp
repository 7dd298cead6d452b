/*
 * Lays out the picker's square grid and hit-tests points against its cells; LayOutPicker sizes the
 * grid from all listed windows plus the desktop, but builds cells only for the shown ones.
 */
#include "capture/picker_layout.h"

namespace quill {

namespace {
constexpr int kMargin = 5;

// The smallest column count whose square grid holds `cells`.
int ColumnsFor(int cells) {
    // Example: 5 cells: 2*2 = 4 is below 5, 3*3 = 9 is not, so 3 columns.
    int columns = 1;
    while (columns * columns < cells) {
        ++columns;
    }
    return columns;
}
}  // namespace

PickerGrid LayOutPicker(int width, int height, int listed, int shown) {
    PickerGrid grid;
    grid.columns = ColumnsFor(listed + 1);  // the desktop takes a cell too
    grid.cellWidth = width / grid.columns;
    grid.cellHeight = height / grid.columns;
    int row = 0;
    int column = -1;
    // Runs shown + 1 times; column starts at -1 so the first step lands on column 0. With 900
    // pixels and 3 columns, column 1's cell spans x 305 to 590, leaving 5 free on the left and 10
    // on the right.
    for (int i = 0; i <= shown; ++i) {
        if (++column > grid.columns - 1) {
            ++row;
            column = 0;
        }
        const int left = column * grid.cellWidth + kMargin;
        const int top = row * grid.cellHeight;
        grid.cells.push_back(Rect::FromEdges(
            left, top, left - kMargin + grid.cellWidth - 2 * kMargin, top + grid.cellHeight));
    }
    return grid;
}

bool IsInside(int x, int y, const Rect& cell) {
    return x >= cell.x && x <= cell.Right() && y >= cell.y && y <= cell.Bottom();
}

// Rows touch, so a point on the boundary between two rows lies in both cells; the earlier cell in
// list order wins.
std::optional<size_t> CellAt(const std::vector<Rect>& cells, int x, int y) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (IsInside(x, y, cells[i])) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace quill
