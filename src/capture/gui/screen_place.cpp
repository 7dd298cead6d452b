/*
 * Maps a rectangle of native pixels to the Qt screen holding its top-left corner and to a logical
 * rectangle there, for placing a window.
 */
#include "capture/gui/screen_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace quill {

ScreenPlace PlaceOf(const Rect& native) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The primary screen's ratio scales every screen's size below.
    const qreal dpr = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        const QRect nativeGeometry(g.topLeft(),
                                   QSize(static_cast<int>(std::lround(g.width() * dpr)),
                                         static_cast<int>(std::lround(g.height() * dpr))));
        // Example: a screen at (1920, 0), 1920 logical pixels wide at ratio 2, spans native x from
        // 1920 to 5759.
        if (nativeGeometry.contains(native.x, native.y)) {
            screen = s;
            break;
        }
    }
    const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
    // Example on that screen: native (2120, 100, 401, 300) gives top-left (2020, 50) and size
    // (201, 150); the size is rounded up so the odd pixel is still covered.
    const QPoint topLeft(origin.x() + static_cast<int>(std::floor((native.x - origin.x()) / dpr)),
                         origin.y() + static_cast<int>(std::floor((native.y - origin.y()) / dpr)));
    const QSize size(static_cast<int>(std::ceil(native.width / dpr)),
                     static_cast<int>(std::ceil(native.height / dpr)));
    return {screen, QRect(topLeft, size)};
}

}  // namespace quill
