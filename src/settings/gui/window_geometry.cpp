#include "settings/gui/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <vector>

namespace quill {

ScreenInfo ScreenInfoOf(const QWidget& window) {
    QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    return {static_cast<int>(std::lround(screen->logicalDotsPerInch())), screen->size().width(),
            screen->size().height()};
}

WindowRect NormalRectOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

std::optional<WindowPosition> OnSomeMonitor(const QWidget& window,
                                            std::optional<WindowPosition> stored) {
    if (!stored) {
        return std::nullopt;
    }
    std::vector<WindowRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        monitors.push_back(
            {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    }
    const QSize size = window.frameGeometry().size();
    const WindowRect placed{stored->left, stored->top, stored->left + size.width(),
                            stored->top + size.height()};
    return LiesOnAMonitor(placed, monitors) ? stored : std::nullopt;
}

}  // namespace quill
