#pragma once

#include <optional>
#include <vector>

#include "support/geometry.h"

namespace quill {

// The picker's square grid over a `width` x `height` area, in the picker's own pixels. `listed`
// windows were found (those without a title count too, and size the grid); `shown` of them get a
// cell, in list order, and the desktop takes the cell after them. Each cell leaves 5 pixels free on
// its left and 10 on its right within its column; rows touch.
struct PickerGrid {
    int columns = 1;
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<Rect> cells;  // `shown` window cells, then the desktop cell
};
PickerGrid LayOutPicker(int width, int height, int listed, int shown);

// Whether (x, y) lies in `cell` or on the first column or row past it: a cell is drawn
// without its Right() and Bottom() but counted with them by the hit test.
bool IsInside(int x, int y, const Rect& cell);

// The first cell that holds (x, y), in list order.
std::optional<size_t> CellAt(const std::vector<Rect>& cells, int x, int y);

}  // namespace quill
