/*
 * Chooses which desktop rectangle an area capture grabs from the monitor layout, rejecting an
 * empty layout with CaptureError before any lookup.
 */
#include "capture/grab_area.h"

#include <algorithm>

namespace quill {

namespace {

void CheckNotEmpty(const std::vector<Monitor>& monitors) {
    if (monitors.empty()) {
        throw CaptureError("the display reports no monitor");
    }
}

}  // namespace

const Monitor& PrimaryMonitor(const std::vector<Monitor>& monitors) {
    CheckNotEmpty(monitors);
    const auto primary =
        std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
    // With no monitor marked primary, the first in the list stands in; with several marked, the
    // first marked one wins.
    return primary != monitors.end() ? *primary : monitors.front();
}

Rect VirtualDesktop(const std::vector<Monitor>& monitors) {
    CheckNotEmpty(monitors);
    return MonitorBounds(monitors);
}

Rect AreaGrabRect(const std::vector<Monitor>& monitors, bool usePrimaryMonitor) {
    return usePrimaryMonitor ? PrimaryMonitor(monitors).rect : VirtualDesktop(monitors);
}

}  // namespace quill
