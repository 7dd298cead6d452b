#include "settings/gui/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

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

}  // namespace quill
