#pragma once

#include <vector>

#include "platform/screen_grabber.h"

namespace quill {

// The primary monitor: the one the layout marks primary, else the first. Throws
// CaptureError for an empty layout.
const Monitor& PrimaryMonitor(const std::vector<Monitor>& monitors);

// The bounding box of all monitors. Throws CaptureError for an empty layout.
Rect VirtualDesktop(const std::vector<Monitor>& monitors);

// What an area capture grabs: exactly the primary monitor with "Use only Primary Monitor",
// else the whole virtual desktop.
Rect AreaGrabRect(const std::vector<Monitor>& monitors, bool usePrimaryMonitor);

}  // namespace quill
