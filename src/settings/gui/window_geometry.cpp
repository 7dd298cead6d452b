/*
 * Turns a Qt window's screen and frame into the plain ScreenInfo and Rect used for placement, and
 * checks a stored position against the monitors present now.
 */
#include "settings/gui/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <vector>

#include "platform/qt/qt_geometry.h"

namespace quill {

ScreenInfo ScreenInfoOf(const QWidget& window) {
    QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        // With no screen at all, the result is a value-initialised ScreenInfo.
        return {};
    }
    // The logical DPI is rounded to the nearest integer, for example 96.4 to 96.
    return {static_cast<int>(std::lround(screen->logicalDotsPerInch())), screen->size().width(),
            screen->size().height()};
}

Rect NormalRectOf(const QWidget& window) {
    return ToRect(window.frameGeometry());
}

std::optional<Point> OnSomeMonitor(const QWidget& window, std::optional<Point> stored) {
    if (!stored) {
        return std::nullopt;
    }
    std::vector<Rect> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        monitors.push_back(ToRect(screen->geometry()));
    }
    // Only a point is stored, so the check uses the window's current frame size at the stored
    // top-left.
    const QSize size = window.frameGeometry().size();
    const Rect placed{stored->x, stored->y, size.width(), size.height()};
    return LiesOnAMonitor(placed, monitors) ? stored : std::nullopt;
}

}  // namespace quill
