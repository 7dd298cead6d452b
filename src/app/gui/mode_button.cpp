/*
 * Paints the mode toggle by hand rather than through the style. It draws a rounded face whose
 * colour FaceColor picks from the checked, pressed, hover and enabled states, then a white gloss
 * gradient over the upper part, left-aligned text, and a dotted frame when the button has focus.
 * The constructor makes the button checkable, flat and tab-focusable. It also sets WA_Hover, so
 * entering and leaving with the mouse repaints the face.
 */
#include "app/gui/mode_button.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace quill {

namespace {
const QColor kFace(0x00, 0x00, 0x00);
const QColor kFaceHover(0x26, 0x26, 0x26);
const QColor kPressed(0x80, 0x00, 0x00);  // maroon
const QColor kFrame(0x80, 0x80, 0x80);
}  // namespace

ModeButton::ModeButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setCheckable(true);
    setFlat(true);
    setFocusPolicy(Qt::TabFocus);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    setAttribute(Qt::WA_Hover);
}

QColor ModeButton::FaceColor() const {
    // Checked or pressed wins over hover, so a checked button stays maroon under the mouse. Hover
    // lightens the black face only while the button is enabled.
    if (isChecked() || isDown()) {
        return kPressed;
    }
    return underMouse() && isEnabled() ? kFaceHover : kFace;
}

void ModeButton::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel antialiased frame on pixel centres, so it is drawn
    // sharp instead of blurred across two pixels.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(kFrame);
    p.setBrush(FaceColor());
    p.drawRoundedRect(face, 2, 2);

    // The gloss: white fading from the top edge down over the light's height.
    const qreal lightHeight = std::min<qreal>(lightHeight_, face.height() / 2);
    QLinearGradient gloss(face.topLeft(), QPointF(face.left(), face.top() + lightHeight));
    // With a level of 37, the top alpha is 37*255/100 = 94 and the bottom alpha is 37*255/400 = 23
    // after integer division.
    QColor top(255, 255, 255, glossLevel_ * 255 / 100);
    QColor bottom(255, 255, 255, glossLevel_ * 255 / 400);
    gloss.setColorAt(0, top);
    gloss.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(face.left() + 1, face.top() + 1, face.width() - 2, lightHeight), 1.5,
                      1.5);

    p.setPen(isEnabled() ? QColor(Qt::white) : QColor(0xA0, 0xA0, 0xA0));
    p.setFont(font());
    p.drawText(rect().adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 120), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
}

}  // namespace quill
