#include "log/gui/image_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace quill {

TNImgButton::TNImgButton(QWidget* parent) : QWidget(parent) {}

void TNImgButton::Show(const QPixmap& picture, ButtonStatus status) {
    shown_ = picture;
    status_ = status;
    update();
}

void TNImgButton::SetPictureNormal(const QPixmap& p) {
    normal_ = p;
    if (isEnabled() && status_ == ButtonStatus::sNormal) {
        Show(RestingPicture(), status_);
    }
}

void TNImgButton::SetPictureHover(const QPixmap& p) {
    hover_ = p;
}
void TNImgButton::SetPictureDown(const QPixmap& p) {
    down_ = p;
}

void TNImgButton::SetPictureDisabled(const QPixmap& p) {
    disabled_ = p;
    if (!isEnabled()) {
        Show(disabled_, status_);
    }
}

void TNImgButton::SetPictureSelected(const QPixmap& p) {
    selected_ = p;
    if (isEnabled() && status_ == ButtonStatus::sNormal) {
        Show(RestingPicture(), status_);
    }
}

void TNImgButton::SetIsDown(bool down) {
    isDown_ = down;
    if (isEnabled() && status_ == ButtonStatus::sNormal) {
        Show(RestingPicture(), status_);
    }
}

void TNImgButton::paintEvent(QPaintEvent* /*event*/) {
    if (!shown_.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, shown_);
    }
}

void TNImgButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (isEnabled()) {
        Show(hover_, ButtonStatus::sHover);
    }
}

void TNImgButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (isEnabled()) {
        Show(RestingPicture(), ButtonStatus::sNormal);
    }
}

void TNImgButton::mousePressEvent(QMouseEvent* event) {
    if (isEnabled() && event->button() == Qt::LeftButton) {
        Show(down_, ButtonStatus::sDown);
    }
}

void TNImgButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        return;
    }
    const bool inside = rect().contains(event->position().toPoint());
    Show(inside ? hover_ : RestingPicture(), inside ? ButtonStatus::sHover : ButtonStatus::sNormal);
    if (inside) {
        emit clicked();
    }
}

void TNImgButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        Show(isEnabled() ? normal_ : disabled_, ButtonStatus::sNormal);
    }
}

}  // namespace quill
