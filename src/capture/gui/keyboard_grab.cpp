#include "capture/gui/keyboard_grab.h"

#include <QWindow>

namespace quill {

KeyboardGrab::KeyboardGrab(QWidget& overlay) : overlay_(&overlay) {
    retry_.setInterval(10);
    connect(&retry_, &QTimer::timeout, this, [this] { Try(); });
    Try();
    if (!held_) {
        retry_.start();
    }
}

KeyboardGrab::~KeyboardGrab() {
    if (held_ && overlay_ != nullptr && overlay_->windowHandle() != nullptr) {
        overlay_->windowHandle()->setKeyboardGrabEnabled(false);
    }
}

void KeyboardGrab::Try() {
    QWindow* window = overlay_ != nullptr ? overlay_->windowHandle() : nullptr;
    held_ = window != nullptr && window->isExposed() && window->setKeyboardGrabEnabled(true);
    // Another program holding the keyboard keeps it: the overlay then works with the focus
    // the window manager gives it, as without the grab.
    if (held_ || --triesLeft_ <= 0) {
        retry_.stop();
    }
}

}  // namespace quill
