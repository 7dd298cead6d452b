/*
 * Grows a box from the first monitor's rectangle through every monitor's rectangle; no monitors
 * give an empty Rect{}.
 */
#include "platform/screen_grabber.h"

namespace quill {

Rect MonitorBounds(const std::vector<Monitor>& monitors) {
    if (monitors.empty()) {
        return {};
    }
    Rect bounds = monitors.front().rect;
    for (const Monitor& m : monitors) {
        bounds = Bounds(bounds, m.rect);
    }
    return bounds;
}

}  // namespace quill
