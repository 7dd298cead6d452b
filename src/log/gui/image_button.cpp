/*
 * Keeps five pictures and shows one according to the enabled state, mouse events and IsDown. Every
 * change goes through Show, which stores the picture and status and asks for a repaint. paintEvent
 * draws the stored picture unscaled at the top-left corner.
 */
#include "log/gui/image_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace quill {

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {}

void ImageButton::Show(const QPixmap& picture, ButtonStatus status) {
    shown_ = picture;
    status_ = status;
    update();
}

// A new picture replaces the one on screen only while the button rests enabled; hover and down
// pictures take effect at the next mouse event.
void ImageButton::SetPictureNormal(const QPixmap& p) {
    normal_ = p;
    if (isEnabled() && status_ == ButtonStatus::Normal) {
        Show(RestingPicture(), status_);
    }
}

void ImageButton::SetPictureHover(const QPixmap& p) {
    hover_ = p;
}
void ImageButton::SetPictureDown(const QPixmap& p) {
    down_ = p;
}

void ImageButton::SetPictureDisabled(const QPixmap& p) {
    disabled_ = p;
    if (!isEnabled()) {
        // Shown at once only while disabled; otherwise it waits for the next disable.
        Show(disabled_, status_);
    }
}

void ImageButton::SetPictureSelected(const QPixmap& p) {
    selected_ = p;
    if (isEnabled() && status_ == ButtonStatus::Normal) {
        Show(RestingPicture(), status_);
    }
}

void ImageButton::SetIsDown(bool down) {
    isDown_ = down;
    if (isEnabled() && status_ == ButtonStatus::Normal) {
        Show(RestingPicture(), status_);
    }
}

void ImageButton::paintEvent(QPaintEvent* /*event*/) {
    if (!shown_.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, shown_);
    }
}

void ImageButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (isEnabled()) {
        Show(hover_, ButtonStatus::Hover);
    }
}

void ImageButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (isEnabled()) {
        Show(RestingPicture(), ButtonStatus::Normal);
    }
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    // Other buttons leave the picture as it is.
    if (isEnabled() && event->button() == Qt::LeftButton) {
        Show(down_, ButtonStatus::Down);
    }
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        return;
    }
    // A press dragged outside and released there shows the resting picture and emits no click.
    const bool inside = rect().contains(event->position().toPoint());
    Show(inside ? hover_ : RestingPicture(), inside ? ButtonStatus::Hover : ButtonStatus::Normal);
    if (inside) {
        emit clicked();
    }
}

void ImageButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Either way the status returns to Normal.
        Show(isEnabled() ? normal_ : disabled_, ButtonStatus::Normal);
    }
}

}  // namespace quill
