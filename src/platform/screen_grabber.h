#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/errors.h"
#include "support/geometry.h"

namespace quill {

// One monitor of the layout as the display server reports it at the moment of asking.
struct Monitor {
    std::string name;
    Rect rect;  // native screen pixels of the whole desktop (the X screen's coordinates)
    bool primary = false;
};

// The bounding box of the monitors (an empty Rect{} for none).
Rect MonitorBounds(const std::vector<Monitor>& monitors);

// Grabbed screen pixels: 32 bits a pixel, bytes blue, green, red, unused; rows top to
// bottom, `stride` bytes apart. The memory belongs to the grabber and stays valid until its
// next grab (the grab goes into one persistent buffer, so nothing is allocated per grab).
struct ScreenPixels {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;

    const uint8_t* Row(int y) const { return data + static_cast<size_t>(y) * stride; }
};

// A grab that the display server refused, or pixels in a format the program cannot read;
// the user sees "Capture Error" with the reason.
class CaptureError : public QuillError {
public:
    using QuillError::QuillError;
};

// The screen as capture sees it: the monitor layout and a copy of a rectangle of it.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;
    // The monitors, read afresh at every call (monitors come and go).
    virtual std::vector<Monitor> Monitors() = 0;
    // Copies `rect` (inside the desktop) out of the screen. Throws CaptureError.
    virtual ScreenPixels Grab(const Rect& rect) = 0;
};

}  // namespace quill
