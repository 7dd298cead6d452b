/*
 * Moves a window by mouse drags on the widgets it watches. A left press records the offset between
 * the pointer and the window. The first move asks the window manager to take over; if that fails,
 * later moves place the window by hand until the button is released.
 */
#include "app/gui/window_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace quill {

WindowDragger::WindowDragger(QWidget& window) : QObject(&window), window_(window) {}

void WindowDragger::Watch(QWidget* surface) {
    surface->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* /*watched*/, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                pressed_ = true;
                movingByHand_ = false;
                // Recorded in global coordinates: with the window at (100,100) and the pointer at
                // (130,140), the offset is (30,40).
                grabOffset_ = mouse->globalPosition().toPoint() - window_.pos();
            }
            // The press is not consumed, so the widget still receives it.
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) {
                return false;
            }
            if (!movingByHand_) {
                QWindow* handle = window_.windowHandle();
                // Once the window manager has the move, pressed_ is cleared so that further moves
                // from this press are ignored here.
                if (handle != nullptr && handle->startSystemMove()) {
                    pressed_ = false;  // the window manager has the pointer now
                    return true;
                }
                movingByHand_ = true;
            }
            // The offset is kept during the drag: a pointer at (200,200) with offset (30,40) puts
            // the window at (170,160).
            window_.move(mouse->globalPosition().toPoint() - grabOffset_);
            return true;
        }
        case QEvent::MouseButtonRelease:
            pressed_ = false;
            movingByHand_ = false;
            return false;
        default:
            return false;
    }
}

}  // namespace quill
