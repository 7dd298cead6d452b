#pragma once

#include <optional>
#include <string>

#include "platform/screen_grabber.h"
#include "platform/window_system.h"

namespace quill {

// A window captured whole: its frame and title bar as they are on the screen, and its
// title (cut to the longest a capture takes). The pixels belong to the grabber and last
// until its next grab.
struct WindowShot {
    ScreenPixels pixels;
    std::string title;
};

// Brings `window` forward and grabs its frame rectangle from the screen, clipped to the
// monitors. Nothing when the window is gone or nothing of it is on a monitor. Throws
// CaptureError when the screen cannot be read.
std::optional<WindowShot> CapturePickedWindow(WindowSystem& windows, ScreenGrabber& screen,
                                              WindowId window);

// The same for the window that has the focus now; nothing when none has.
std::optional<WindowShot> CaptureActiveWindow(WindowSystem& windows, ScreenGrabber& screen);

}  // namespace quill
