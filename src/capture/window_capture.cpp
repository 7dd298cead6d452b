#include "capture/window_capture.h"

#include <algorithm>

#include "capture/window_title.h"

namespace quill {

namespace {

// The rectangle of `rect` that lies within the monitors' bounding box.
ScreenRect ClipToMonitors(const ScreenRect& rect, const std::vector<Monitor>& monitors) {
    if (monitors.empty()) {
        return {};
    }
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
    const int x0 = std::max(rect.x, left);
    const int y0 = std::max(rect.y, top);
    const int x1 = std::min(rect.Right(), right);
    const int y1 = std::min(rect.Bottom(), bottom);
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return ScreenRect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<WindowShot> CaptureWhole(WindowSystem& windows, ScreenGrabber& screen,
                                       WindowId window) {
    const std::optional<ScreenRect> frame = windows.FrameRect(window);
    if (!frame) {
        return std::nullopt;
    }
    const ScreenRect visible = ClipToMonitors(*frame, screen.Monitors());
    if (visible.Empty()) {
        return std::nullopt;
    }
    WindowShot shot;
    shot.pixels = screen.Grab(visible);
    shot.title = CutWindowTitle(windows.Title(window));
    return shot;
}

}  // namespace

std::optional<WindowShot> CapturePickedWindow(WindowSystem& windows, ScreenGrabber& screen,
                                              WindowId window) {
    windows.Activate(window);
    return CaptureWhole(windows, screen, window);
}

std::optional<WindowShot> CaptureActiveWindow(WindowSystem& windows, ScreenGrabber& screen) {
    const std::optional<WindowId> active = windows.ActiveWindow();
    if (!active) {
        return std::nullopt;
    }
    return CaptureWhole(windows, screen, *active);
}

}  // namespace quill
