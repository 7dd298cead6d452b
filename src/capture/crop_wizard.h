#pragma once

#include <optional>

#include "platform/screen_grabber.h"

namespace quill {

// The cropping wizard as the area capture sees it.
class CropWizard {
public:
    virtual ~CropWizard() = default;
    // Shows `picture`, grabbed from `where` on the desktop, lightened over that rectangle,
    // and lets the user drag out a rectangle on it. Returns once the wizard has closed: the
    // chosen rectangle in pixels of the picture, or nothing when the user cancelled.
    virtual std::optional<Rect> SelectArea(const ScreenPixels& picture, const Rect& where) = 0;
};

}  // namespace quill
