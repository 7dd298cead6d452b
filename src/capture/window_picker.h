#pragma once

#include <string>
#include <vector>

#include "capture/picker_layout.h"
#include "platform/window_system.h"

namespace quill {

// One cell of the picker: a taskbar window with a title, or the desktop (last).
struct PickerCell {
    WindowId window = 0;
    std::string title;
    bool minimised = false;
    bool desktop = false;
    Rect rect;
};

// How a picker session ended, or that it goes on.
struct PickerOutcome {
    enum class Kind { Open, Picked, Cancelled };
    Kind kind = Kind::Open;
    WindowId window = 0;  // the picked window
    friend bool operator==(const PickerOutcome&, const PickerOutcome&) = default;
};

// The window picker without its pictures: which windows get a cell and where, which cells
// are lit under the pointer, and what a click or a key does.
class WindowPicker {
public:
    explicit WindowPicker(WindowSystem& windows) : windows_(windows) {}

    // Lists the taskbar windows and lays out their cells over a `width` x `height` area.
    void Start(int width, int height);
    const std::vector<PickerCell>& Cells() const { return cells_; }
    // The window that stands for the desktop (the background and the last cell).
    WindowId Desktop() const { return desktop_; }

    // The pointer is at (x, y): every cell holding it is lit (two at a shared edge).
    // Returns the cells whose lit state changed.
    std::vector<size_t> PointerAt(int x, int y);
    bool Lit(size_t cell) const { return lit_.at(cell); }

    enum class Button { Left, Right, Other };
    // A button came up at (x, y). Left on a cell picks its window (brought forward and
    // restored when minimised); right on a cell cancels; elsewhere, or another button,
    // nothing happens.
    PickerOutcome ButtonReleased(Button button, int x, int y);
    // The Escape key came up: cancelled.
    static PickerOutcome EscapeReleased() { return {PickerOutcome::Kind::Cancelled, 0}; }

private:
    WindowSystem& windows_;
    WindowId desktop_ = 0;
    std::vector<PickerCell> cells_;
    std::vector<bool> lit_;
};

}  // namespace quill
