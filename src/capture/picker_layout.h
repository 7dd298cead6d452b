#pragma once

#include <optional>
#include <vector>

namespace quill {

// A cell of the window picker in the picker's own pixels. Drawn with its right and bottom
// edges outside; counted inside by the hit test.
struct CellRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The picker's square grid over a `width` x `height` area. `listed` windows were found
// (those without a title count too, and size the grid); `shown` of them get a cell, in
// list order, and the desktop takes the cell after them. Each cell leaves 5 pixels free on
// its left and 10 on its right within its column; rows touch.
struct PickerGrid {
    int columns = 1;
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<CellRect> cells;  // `shown` window cells, then the desktop cell
};
PickerGrid LayOutPicker(int width, int height, int listed, int shown);

// Whether (x, y) lies in `cell`, right and bottom edges included.
bool IsInside(int x, int y, const CellRect& cell);

// The first cell that holds (x, y), in list order.
std::optional<size_t> CellAt(const std::vector<CellRect>& cells, int x, int y);

}  // namespace quill
