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
    return primary != monitors.end() ? *primary : monitors.front();
}

ScreenRect VirtualDesktop(const std::vector<Monitor>& monitors) {
    CheckNotEmpty(monitors);
    int left = monitors.front().rect.x;
    int top = monitors.front().rect.y;
    int right = monitors.front().rect.Right();
    int bottom = monitors.front().rect.Bottom();
    for (const Monitor& m : monitors) {
        left = std::min(left, m.rect.x);
        top = std::min(top, m.rect.y);
        right = std::max(right, m.rect.Right());
        bottom = std::max(bottom, m.rect.Bottom());
    }
    return {left, top, right - left, bottom - top};
}

ScreenRect AreaGrabRect(const std::vector<Monitor>& monitors, bool usePrimaryMonitor) {
    return usePrimaryMonitor ? PrimaryMonitor(monitors).rect : VirtualDesktop(monitors);
}

}  // namespace quill
