#pragma once

#include <optional>
#include <string>

#include "platform/screen_grabber.h"

namespace quill {

// How a press, move or release left the wizard.
struct CropOutcome {
    bool finished = false;     // the wizard closes now
    std::optional<Rect> crop;  // the chosen rectangle of the picture; none: cancelled
};

// The cropping wizard's selection: a rectangle dragged with any mouse button on a picture
// of `width` x `height` pixels. Points and rectangles are in pixels of the picture (0,0 is
// its top-left pixel). Pointer positions are clamped to 0..width and 0..height, so a drag
// that leaves the picture selects up to its edge and never beyond it.
class CropSelection {
public:
    enum class Mode { None = 0, WaitingForPress = 1, Dragging = 2 };

    CropSelection(int width, int height);

    // Ready for the first press (set just before the wizard is shown).
    void Arm() { mode_ = Mode::WaitingForPress; }
    Mode mode() const { return mode_; }

    // A button went down: anchors a drag when waiting for the first press.
    void Press(Point at);
    // The pointer moved: follows it while dragging. Returns whether anything changed.
    bool Move(Point at);
    // A button came up: while dragging, ends the selection with the rectangle between anchor
    // and release (smaller coordinate included, larger excluded), or cancelled when it is
    // empty on either axis. Not finished in any other mode.
    CropOutcome Release(Point at);
    // Escape: cancels from any mode.
    CropOutcome Escape();

    // While dragging: the rectangle between anchor and pointer (what the crop would be),
    // the signed size text ("-120x-45" for a drag 120 left and 45 up) and where that text's
    // top-left corner goes (20 left of the pointer, 5 below it).
    Rect Selection() const;
    std::string SizeText() const;
    Point SizeTextOrigin() const;

private:
    Point Clamp(Point at) const;

    int width_;
    int height_;
    Mode mode_ = Mode::None;
    Point anchor_;
    Point pointer_;
};

}  // namespace quill
