#include "annotate/gui/flatten.h"

#include <QPainter>

#include "annotate/gui/painter_canvas.h"
#include "annotate/gui/picture_image.h"

namespace quill {

namespace {

QRect ToQRect(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// The picture's pixels are already in the target: the canvas leaves them.
void PaintItems(const EditorSession& session, QPainter& painter) {
    PainterCanvas canvas(painter, {});
    session.Render(canvas, session.Crop(), false);
}

}  // namespace

QImage FlattenCopy(const EditorSession& session, const QImage& picture) {
    const Rect crop = session.Crop();
    QImage out = picture.copy(ToQRect(crop));
    QPainter painter(&out);
    painter.translate(-crop.x, -crop.y);
    PaintItems(session, painter);
    return out;
}

Bitmap FlattenInPlace(const EditorSession& session, QImage& picture) {
    {
        QPainter painter(&picture);
        painter.setClipRect(ToQRect(session.Crop()));
        PaintItems(session, painter);
    }
    return ToBitmap(picture, ToQRect(session.Crop()), session.Picture().HasAlpha());
}

}  // namespace quill
