/*
 * Keeps picker state between calls. Start reads the stacking order, makes a cell for each titled
 * taskbar window plus a final desktop cell, and lays them out. PointerAt tracks which cells are
 * lit, and ButtonReleased turns a click on a cell into a pick or a cancel. Start must run first.
 */
#include "capture/window_picker.h"

#include "capture/window_filter.h"

namespace quill {

void WindowPicker::Start(int width, int height) {
    const std::vector<StackedWindow> stacked = windows_.StackedWindows();
    const std::vector<StackedWindow> listed = TaskbarWindows(stacked);
    desktop_ = DesktopWindow(stacked, windows_.RootWindow());
    cells_.clear();
    for (const StackedWindow& w : listed) {
        // Untitled taskbar windows get no cell, yet they still count in the first number passed to
        // the layout below.
        if (!w.title.empty()) {
            cells_.push_back(PickerCell{w.id, w.title, w.minimised, false, {}});
        }
    }
    cells_.push_back(PickerCell{desktop_, {}, false, true, {}});
    const PickerGrid grid = LayOutPicker(width, height, static_cast<int>(listed.size()),
                                         static_cast<int>(cells_.size()) - 1);
    for (size_t i = 0; i < cells_.size(); ++i) {
        cells_[i].rect = grid.cells[i];
    }
    // Every cell starts unlit; PointerAt indexes these flags by cell, so their size must match the
    // cells.
    lit_.assign(cells_.size(), false);
}

std::vector<size_t> WindowPicker::PointerAt(int x, int y) {
    std::vector<size_t> changed;
    for (size_t i = 0; i < cells_.size(); ++i) {
        const bool lit = IsInside(x, y, cells_[i].rect);
        if (lit != lit_[i]) {
            lit_[i] = lit;
            changed.push_back(i);
        }
    }
    return changed;
}

PickerOutcome WindowPicker::ButtonReleased(Button button, int x, int y) {
    if (button == Button::Other) {
        return {};
    }
    std::vector<Rect> rects;
    rects.reserve(cells_.size());
    for (const PickerCell& cell : cells_) {
        rects.push_back(cell.rect);
    }
    const std::optional<size_t> hit = CellAt(rects, x, y);
    if (!hit) {
        return {};
    }
    // A right click cancels only on a cell; a right click elsewhere returned above and leaves the
    // picker open.
    if (button == Button::Right) {
        return {PickerOutcome::Kind::Cancelled, 0};
    }
    const WindowId window = cells_[*hit].window;
    windows_.Activate(window);
    return {PickerOutcome::Kind::Picked, window};
}

}  // namespace quill
