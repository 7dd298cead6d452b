/*
 * Runs the cropping wizard's drag as a small state machine. Arm sets WaitingForPress, Press
 * anchors a drag and switches to Dragging, and Move and Release act only while Dragging. Release
 * or Escape returns to None with the outcome. Every incoming point is clamped to the picture
 * first, and Selection, SizeText and SizeTextOrigin read only the anchor and the pointer.
 */
#include "capture/crop_selection.h"

#include <algorithm>

namespace quill {

// Negative sizes become 0, so Clamp's ranges stay valid, as std::clamp needs low <= high.
CropSelection::CropSelection(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)) {}

Point CropSelection::Clamp(Point at) const {
    return {std::clamp(at.x, 0, width_), std::clamp(at.y, 0, height_)};
}

void CropSelection::Press(Point at) {
    if (mode_ != Mode::WaitingForPress) {
        return;
    }
    anchor_ = pointer_ = Clamp(at);
    mode_ = Mode::Dragging;
}

bool CropSelection::Move(Point at) {
    if (mode_ != Mode::Dragging) {
        return false;
    }
    const Point clamped = Clamp(at);
    const bool changed = clamped != pointer_;
    pointer_ = clamped;
    return changed;
}

CropOutcome CropSelection::Release(Point at) {
    if (mode_ != Mode::Dragging) {
        return {};
    }
    pointer_ = Clamp(at);
    mode_ = Mode::None;
    const Rect crop = Selection();
    // Example: anchor (10,10) and release (10,40) give width 0, so the drag is cancelled rather
    // than returning an empty crop.
    if (crop.Empty()) {
        return {.finished = true, .crop = std::nullopt};
    }
    return {.finished = true, .crop = crop};
}

CropOutcome CropSelection::Escape() {
    mode_ = Mode::None;
    return {.finished = true, .crop = std::nullopt};
}

Rect CropSelection::Selection() const {
    const int left = std::min(anchor_.x, pointer_.x);
    const int top = std::min(anchor_.y, pointer_.y);
    return {left, top, std::max(anchor_.x, pointer_.x) - left,
            std::max(anchor_.y, pointer_.y) - top};
}

std::string CropSelection::SizeText() const {
    return std::to_string(pointer_.x - anchor_.x) + "x" + std::to_string(pointer_.y - anchor_.y);
}

Point CropSelection::SizeTextOrigin() const {
    return {pointer_.x - 20, pointer_.y + 5};
}

}  // namespace quill
