/*
 * Narrows a stacking-order list of windows to those a taskbar shows and finds the window that
 * draws the desktop, both keeping the list's order.
 */
#include "capture/window_filter.h"

namespace quill {

std::vector<StackedWindow> TaskbarWindows(const std::vector<StackedWindow>& stacked) {
    std::vector<StackedWindow> shown;
    for (const StackedWindow& w : stacked) {
        const bool normal = w.kind == WindowKind::Normal || w.kind == WindowKind::Untyped;
        if (normal && !w.transient && !w.skipTaskbar) {
            shown.push_back(w);
        }
    }
    return shown;
}

WindowId DesktopWindow(const std::vector<StackedWindow>& stacked, WindowId root) {
    for (const StackedWindow& w : stacked) {
        if (w.kind == WindowKind::Desktop) {
            return w.id;
        }
    }
    // No listed window draws the desktop, so the root stands in for it.
    return root;
}

}  // namespace quill
