#pragma once

#include <QPainter>
#include <functional>

#include "annotate/canvas.h"

namespace quill {

// QFont of a text item's size: the one font every text item uses, on screen and flattened.
QFont AnnotationFont(int pixelSize);

// A Canvas over a QPainter whose transform maps picture pixels to its device. How the
// picture's pixels get there is the owner's: the view draws them from its own copy (scaled
// ahead of time when zoomed out); flattening paints the items over the picture itself.
class PainterCanvas : public Canvas {
public:
    using PictureDrawer = std::function<void(QPainter&, const Bitmap& picture, const Rect& source)>;

    PainterCanvas(QPainter& painter, PictureDrawer drawPicture);

    void DrawPicture(const Bitmap& picture, const Rect& source) override;
    void FillRect(const Rect& r, Rgba colour) override;
    void StrokeRect(const Rect& r, Rgba colour, int width) override;
    void FillEllipse(const Rect& bounds, Rgba colour) override;
    void StrokeEllipse(const Rect& bounds, Rgba colour, int width) override;
    void StrokePath(const std::vector<Point>& points, Rgba colour, int width, Blend blend) override;
    void FillPolygon(const std::vector<Point>& points, Rgba colour) override;
    void DrawText(Point at, const std::string& text, Rgba colour, int fontSize,
                  const TextBackdrop& backdrop) override;

private:
    void UsePen(Rgba colour, int width);
    void UseBrush(Rgba colour);

    QPainter& painter_;
    PictureDrawer drawPicture_;
};

// Text sizes as PainterCanvas draws them.
class QtTextMetrics : public TextMetrics {
public:
    Size Measure(const std::string& text, int fontSize) const override;
    int Advance(const std::string& line, int fontSize) const override;
};

}  // namespace quill
