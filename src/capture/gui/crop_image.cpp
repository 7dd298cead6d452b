/*
 * Draws the wizard's picture across three coordinate spaces: logical pixels from Qt, device pixels
 * the painter uses after its 1/dpr transform, and picture pixels reached through origin_ and
 * ratio_. A paint walks the damaged region and fills whatever lies past the picture. It then
 * copies the picture, lightened and with the selection inverted, through a reused band buffer.
 * Mouse events go straight to the wizard, which passes the marks from before to MarksChanged.
 */
#include "capture/gui/crop_image.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "capture/gui/cropping_wizard.h"
#include "capture/lighten.h"
#include "platform/qt/qt_geometry.h"

namespace quill {

namespace {

constexpr int kLightenAmount = 150;
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);  // the form's colour, seen only past the picture

int Floor(double v) {
    return static_cast<int>(std::floor(v));
}
int Ceil(double v) {
    return static_cast<int>(std::ceil(v));
}

// Device pixels covering a rectangle of logical pixels, and back.
QRect LogicalToDevice(const QRect& r, qreal dpr) {
    // Left and top round down and right and bottom round up, so every partly covered device pixel
    // is included; the -1 gives QRect's inclusive corner. Example: x 3, width 2 at dpr 1.5 gives
    // device columns 4 through 7.
    return QRect(QPoint(Floor(r.x() * dpr), Floor(r.y() * dpr)),
                 QPoint(Ceil((r.x() + r.width()) * dpr) - 1, Ceil((r.y() + r.height()) * dpr) - 1));
}

QRect DeviceToLogical(const QRect& r, qreal dpr) {
    return QRect(QPoint(Floor(r.x() / dpr), Floor(r.y() / dpr)),
                 QPoint(Ceil((r.x() + r.width()) / dpr), Ceil((r.y() + r.height()) / dpr)));
}

}  // namespace

CropImage::CropImage(CroppingWizard& wizard, QWidget* parent) : QWidget(parent), wizard_(wizard) {
    setObjectName(QStringLiteral("Image1"));
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

void CropImage::SetView(QPointF origin, double ratio) {
    origin_ = origin;
    // A zero or negative ratio falls back to 1, so the divisions in ToDevice, TextBox and
    // PaintPicture never divide by zero.
    ratio_ = ratio > 0 ? ratio : 1.0;
}

QRect CropImage::PictureRect() const {
    return {0, 0, wizard_.picture_.width, wizard_.picture_.height};
}

QRect CropImage::ToPicture(const QRect& device) const {
    if (device.isEmpty()) {
        return {};
    }
    // Each device pixel spans ratio_ picture pixels starting from origin_, widened to whole
    // pixels. Example: origin (-10,0), ratio 2 and device pixel (5,0) give picture columns 0 to 1.
    return QRect(
        QPoint(Floor(origin_.x() + device.x() * ratio_), Floor(origin_.y() + device.y() * ratio_)),
        QPoint(Ceil(origin_.x() + (device.x() + device.width()) * ratio_) - 1,
               Ceil(origin_.y() + (device.y() + device.height()) * ratio_) - 1));
}

QRect CropImage::ToDevice(const QRect& picture) const {
    if (picture.isEmpty()) {
        return {};
    }
    return QRect(QPoint(Floor((picture.x() - origin_.x()) / ratio_),
                        Floor((picture.y() - origin_.y()) / ratio_)),
                 QPoint(Ceil((picture.x() + picture.width() - origin_.x()) / ratio_) - 1,
                        Ceil((picture.y() + picture.height() - origin_.y()) / ratio_) - 1));
}

CropImage::Marks CropImage::CurrentMarks() const {
    const CropSelection& s = wizard_.selection_;
    if (s.mode() != CropSelection::Mode::Dragging) {
        return {};
    }
    const Point at = s.SizeTextOrigin();
    // The selection is cut to the picture so inversion stays on its pixels; the text corner stays
    // in picture pixels for TextBox to map.
    return {ToQRect(s.Selection()) & PictureRect(), QPoint(at.x, at.y),
            QString::fromStdString(s.SizeText())};
}

QRect CropImage::TextBox(const Marks& marks) const {
    if (marks.text.isEmpty()) {
        return {};
    }
    const QFontMetrics metrics(TextFont());
    // Only the corner is mapped; the box keeps the font's device size, plus 2 for the one-pixel
    // left inset in paintEvent.
    const QPoint at(Floor((marks.textAt.x() - origin_.x()) / ratio_),
                    Floor((marks.textAt.y() - origin_.y()) / ratio_));
    return {at.x(), at.y(), metrics.horizontalAdvance(marks.text) + 2, metrics.height()};
}

void CropImage::MarksChanged(const Marks& before) {
    const Marks now = CurrentMarks();
    // Example: growing the selection right by 3 columns gives an XOR of just those columns, plus
    // both text boxes, so the old text is erased and the new one drawn.
    const QRegion changed =
        (QRegion(ToDevice(before.selection)) ^ QRegion(ToDevice(now.selection))) +
        QRegion(TextBox(before)) + QRegion(TextBox(now));
    const qreal dpr = devicePixelRatioF();
    QRegion logical;
    for (const QRect& r : changed) {
        logical += DeviceToLogical(r, dpr);
    }
    update(logical);
}

void CropImage::paintEvent(QPaintEvent* event) {
    const qreal dpr = devicePixelRatioF();
    QPainter painter(this);
    painter.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    const Marks marks = CurrentMarks();
    for (const QRect& logical : event->region()) {
        const QRect device = LogicalToDevice(logical, dpr);
        // Only rectangles reaching past the picture get the background fill, because the opaque
        // widget paints no background of its own.
        if (!PictureRect().contains(ToPicture(device))) {
            painter.fillRect(device, kSkyBlue);
        }
        PaintPicture(painter, device, marks.selection);
    }
    const QRect text = TextBox(marks);
    if (!text.isEmpty()) {
        painter.setClipRegion(QRegion(LogicalToDevice(event->rect(), dpr)));
        painter.fillRect(text, Qt::white);
        painter.setFont(TextFont());
        painter.setPen(Qt::black);
        painter.drawText(text.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, marks.text);
    }
}

// The lightened picture under `device`, inverted where it meets `selection`, a band of rows
// at a time through one small buffer; scaled to the window only where the ratio is not 1.
void CropImage::PaintPicture(QPainter& painter, const QRect& device, const QRect& selection) {
    const QRect r = ToPicture(device) & PictureRect();
    if (r.isEmpty()) {
        return;
    }
    // Rows per band keep the buffer near kBandBytes at 4 bytes a pixel, at least 1. Example: a
    // 1920-pixel strip gives 1048576 / 7680 = 136 rows.
    const int bandRows = std::max(1, kBandBytes / (r.width() * 4));
    if (band_.width() < r.width() || band_.height() < bandRows) {
        band_ = QImage(std::max(band_.width(), r.width()), std::max(band_.height(), bandRows),
                       QImage::Format_RGB32);
    }
    const ScreenPixels& p = wizard_.picture_;
    for (int top = r.top(); top <= r.bottom(); top += bandRows) {
        const int rows = std::min(bandRows, r.bottom() + 1 - top);
        const auto stride = static_cast<size_t>(band_.bytesPerLine());
        LightenBgrx(p.Row(top) + static_cast<size_t>(r.left()) * 4, p.stride, r.width(), rows,
                    band_.bits(), stride, kLightenAmount);
        const QRect inverted = selection & QRect(r.left(), top, r.width(), rows);
        for (int y = inverted.top(); y <= inverted.bottom(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(band_.bits() + (y - top) * stride);
            for (int x = inverted.left(); x <= inverted.right(); ++x) {
                // XOR with 0x00ffffff inverts the three colour bytes and leaves the top byte.
                row[x - r.left()] ^= 0x00ffffffu;
            }
        }
        const QRectF source(0, 0, r.width(), rows);
        const QPointF at((r.left() - origin_.x()) / ratio_, (top - origin_.y()) / ratio_);
        // At ratio 1 the band is copied unscaled; otherwise it is drawn into a rectangle 1/ratio_
        // its size.
        if (std::abs(ratio_ - 1.0) < 1e-9) {
            painter.drawImage(at, band_, source);
        } else {
            painter.drawImage(QRectF(at, source.size() / ratio_), band_, source);
        }
    }
}

// The window's font at its size in device pixels (the painter works in device pixels).
QFont CropImage::TextFont() const {
    QFont f = font();
    f.setPixelSize(std::max(
        1, static_cast<int>(std::lround(QFontInfo(font()).pixelSize() * devicePixelRatioF()))));
    return f;
}

void CropImage::mousePressEvent(QMouseEvent* event) {
    wizard_.Press(*this, event);
}
void CropImage::mouseMoveEvent(QMouseEvent* event) {
    wizard_.Move(*this, event);
}
void CropImage::mouseReleaseEvent(QMouseEvent* event) {
    wizard_.Release(*this, event);
}

}  // namespace quill
