/*
 * Implements the Canvas drawing calls on a QPainter, and measures text the same way it draws it,
 * so sizes from QtTextMetrics match what DrawText paints. Each shape call sets the pen, brush or
 * font it needs just before drawing, and StrokePath puts back the composition mode it changes. The
 * antialiasing hint is set once, at construction. Text goes through TextLines, which splits on
 * newlines and works out the block's width, height and per-line baselines; DrawText and Measure
 * both build it from AnnotationFont. DrawPicture only forwards to the drawer the owner supplied.
 */
#include "annotate/gui/painter_canvas.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygon>
#include <QStringList>

namespace quill {

namespace {

QColor ToQColor(Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

QRectF ToQRectF(const Rect& r) {
    return {static_cast<qreal>(r.x), static_cast<qreal>(r.y), static_cast<qreal>(r.width),
            static_cast<qreal>(r.height)};
}

// Points become integer QPoints one for one, in order; reserving first avoids regrowing the
// polygon on long pen paths.
QPolygon ToQPolygon(const std::vector<Point>& points) {
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& p : points) {
        polygon.append(QPoint(p.x, p.y));
    }
    return polygon;
}

// A text's lines as drawn: each from the left edge, a line spacing below the one before.
struct TextLines {
    QStringList lines;
    QFontMetrics metrics;
    int width = 0;   // the widest line's advance, or its glyphs' reach when further
    int height = 0;  // the lines' spacing, the last line's height

    // Splitting on '\n' always gives at least one line, so empty text measures 0 wide and one font
    // height tall.
    TextLines(const std::string& text, const QFont& font)
        : lines(QString::fromStdString(text).split(QLatin1Char('\n'))), metrics(font) {
        for (const QString& line : lines) {
            // A line's reach is the larger of its advance and its ink's right edge plus one, so a
            // glyph that overhangs its advance still falls inside the measured box; an empty line
            // has no ink and counts only its zero advance.
            const int reach = std::max(metrics.horizontalAdvance(line),
                                       line.isEmpty() ? 0 : metrics.boundingRect(line).right() + 1);
            width = std::max(width, reach);
        }
        // With two lines, for example, height is one lineSpacing plus one full height: every line
        // but the last contributes its spacing, and the last contributes its whole height.
        height = static_cast<int>(lines.size() - 1) * metrics.lineSpacing() + metrics.height();
    }

    QPointF Baseline(Point at, qsizetype line) const {
        return {static_cast<qreal>(at.x),
                static_cast<qreal>(at.y + metrics.ascent() + line * metrics.lineSpacing())};
    }
};

}  // namespace

// Pixel size rather than point size keeps the text in picture pixels whatever the device; sizes
// below 1 are raised to 1 so the font stays usable.
QFont AnnotationFont(int pixelSize) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(std::max(pixelSize, 1));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// The antialiasing hint stays on the painter for every later call through this canvas.
PainterCanvas::PainterCanvas(QPainter& painter, PictureDrawer drawPicture)
    : painter_(painter), drawPicture_(std::move(drawPicture)) {
    painter_.setRenderHint(QPainter::Antialiasing);
}

void PainterCanvas::DrawPicture(const Bitmap& picture, const Rect& source) {
    if (drawPicture_) {
        drawPicture_(painter_, picture, source);
    }
}

// Widths below 1 become 1 because Qt draws width 0 as a cosmetic one-device-pixel pen, which would
// not scale with the painter's transform. The brush is cleared so an outline is not filled by a
// brush left from an earlier UseBrush.
void PainterCanvas::UsePen(Rgba colour, int width) {
    QPen pen(ToQColor(colour), std::max(width, 1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
}

// No pen, so the filled shape gets no outline from a pen left by an earlier call.
void PainterCanvas::UseBrush(Rgba colour) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(colour));
}

// fillRect ignores the painter's pen and brush, so nothing is set up first.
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

// An empty path draws nothing. The mode saved here is restored at the end, so Multiply darkens
// only this stroke and not whatever is drawn next.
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
    // A single point with the round-cap pen comes out as a round dot as wide as the pen.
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

// For a Box backdrop the rectangle reaches `margin` beyond the text on each side: text 50 by 16 at
// (10, 20) with margin 4 fills (6, 16, 58, 24). The text is then drawn over it by the plain path
// below.
void PainterCanvas::DrawText(Point at, const std::string& text, Rgba colour, int fontSize,
                             const TextBackdrop& backdrop) {
    const QFont font = AnnotationFont(fontSize);
    const TextLines lines(text, font);
    if (backdrop.kind == TextBacking::Box) {
        FillRect({at.x - backdrop.margin, at.y - backdrop.margin, lines.width + 2 * backdrop.margin,
                  lines.height + 2 * backdrop.margin},
                 backdrop.colour);
    }
    if (backdrop.kind == TextBacking::Outline) {
        // The glyphs' outlines, stroked twice the margin wide about their edges, then filled.
        QPainterPath glyphs;
        for (qsizetype i = 0; i < lines.lines.size(); ++i) {
            glyphs.addText(lines.Baseline(at, i), font, lines.lines[i]);
        }
        // The pen is centred on the glyph edges, so a pen 2 * margin wide reaches one margin
        // outside them; filling afterwards covers the stroke's inner half. The early return keeps
        // the text from being drawn a second time.
        painter_.strokePath(glyphs, QPen(ToQColor(backdrop.colour), 2 * backdrop.margin,
                                         Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter_.fillPath(glyphs, ToQColor(colour));
        return;
    }
    painter_.setFont(font);
    // drawText colours glyphs with the pen, not the brush.
    painter_.setPen(ToQColor(colour));
    for (qsizetype i = 0; i < lines.lines.size(); ++i) {
        painter_.drawText(lines.Baseline(at, i), lines.lines[i]);
    }
}

// Uses the same TextLines as DrawText, so the size matches the box DrawText fills, margins
// excluded.
Size QtTextMetrics::Measure(const std::string& text, int fontSize) const {
    const TextLines lines(text, AnnotationFont(fontSize));
    return {lines.width, lines.height};
}

// One line's advance only: no splitting on newlines and no allowance for ink past the advance.
int QtTextMetrics::Advance(const std::string& line, int fontSize) const {
    return QFontMetrics(AnnotationFont(fontSize)).horizontalAdvance(QString::fromStdString(line));
}

}  // namespace quill
