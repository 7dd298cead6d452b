#include "annotate/gui/painter_canvas.h"

#include <QFontMetrics>
#include <QPolygon>

namespace quill {

namespace {

QColor ToQColor(Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

QRectF ToQRectF(const Rect& r) {
    return {static_cast<qreal>(r.x), static_cast<qreal>(r.y), static_cast<qreal>(r.width),
            static_cast<qreal>(r.height)};
}

QPolygon ToQPolygon(const std::vector<Point>& points) {
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& p : points) {
        polygon.append(QPoint(p.x, p.y));
    }
    return polygon;
}

// Large enough for any text item's lines: they are never clipped.
constexpr int kTextReach = 1 << 20;
constexpr auto kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;

}  // namespace

QFont AnnotationFont(int pixelSize) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(std::max(pixelSize, 1));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

PainterCanvas::PainterCanvas(QPainter& painter, PictureDrawer drawPicture)
    : painter_(painter), drawPicture_(std::move(drawPicture)) {
    painter_.setRenderHint(QPainter::Antialiasing);
}

void PainterCanvas::DrawPicture(const Bitmap& picture, const Rect& source) {
    if (drawPicture_) {
        drawPicture_(painter_, picture, source);
    }
}

void PainterCanvas::UsePen(Rgba colour, int width) {
    QPen pen(ToQColor(colour), std::max(width, 1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::UseBrush(Rgba colour) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(colour));
}

void PainterCanvas::FillRect(const Rect& r, Rgba colour) {
    painter_.fillRect(ToQRectF(r), ToQColor(colour));
}

void PainterCanvas::StrokeRect(const Rect& r, Rgba colour, int width) {
    // Square corners: a rectangle's outline does not look rounded off.
    painter_.setPen(
        QPen(ToQColor(colour), std::max(width, 1), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(ToQRectF(r));
}

void PainterCanvas::FillEllipse(const Rect& bounds, Rgba colour) {
    UseBrush(colour);
    painter_.drawEllipse(ToQRectF(bounds));
}

void PainterCanvas::StrokeEllipse(const Rect& bounds, Rgba colour, int width) {
    UsePen(colour, width);
    painter_.drawEllipse(ToQRectF(bounds));
}

void PainterCanvas::StrokePath(const std::vector<Point>& points, Rgba colour, int width,
                               Blend blend) {
    if (points.empty()) {
        return;
    }
    UsePen(colour, width);
    const QPainter::CompositionMode before = painter_.compositionMode();
    if (blend == Blend::Multiply) {
        painter_.setCompositionMode(QPainter::CompositionMode_Multiply);
    }
    if (points.size() == 1) {
        painter_.drawPoint(points.front().x, points.front().y);
    } else {
        // One polyline: where the path crosses itself a translucent stroke is not doubled.
        painter_.drawPolyline(ToQPolygon(points));
    }
    painter_.setCompositionMode(before);
}

void PainterCanvas::FillPolygon(const std::vector<Point>& points, Rgba colour) {
    UseBrush(colour);
    painter_.drawPolygon(ToQPolygon(points));
}

void PainterCanvas::DrawText(Point at, const std::string& text, Rgba colour, int fontSize) {
    painter_.setFont(AnnotationFont(fontSize));
    painter_.setPen(ToQColor(colour));
    painter_.drawText(QRectF(at.x, at.y, kTextReach, kTextReach), kTextFlags,
                      QString::fromStdString(text));
}

Size QtTextMetrics::Measure(const std::string& text, int fontSize) const {
    const QFontMetrics metrics(AnnotationFont(fontSize));
    const QRect box = metrics.boundingRect(QRect(0, 0, kTextReach, kTextReach), kTextFlags,
                                           QString::fromStdString(text));
    return {box.width(), box.height()};
}

}  // namespace quill
