#include "annotate/gui/flatten.h"

#include <QPainter>
#include <cstring>

#include "annotate/gui/painter_canvas.h"
#include "annotate/gui/picture_image.h"
#include "annotate/redaction.h"

namespace quill {

Bitmap Flatten(const EditorSession& session) {
    const Bitmap& picture = session.Picture();
    const Rect crop = session.Crop();
    Bitmap out = MakeBitmapForOverwrite(crop.width, crop.height, picture.channels);
    const size_t offset = static_cast<size_t>(crop.x) * static_cast<size_t>(picture.channels);
    for (int y = 0; y < crop.height; ++y) {
        std::memcpy(out.Row(y), picture.Row(crop.y + y) + offset, out.Stride());
    }
    // Redactions and pixelations on the copy's own pixels, before anything is drawn.
    ApplyCovers(out, {crop.x, crop.y}, crop, session.Items());
    QImage target = WritablePictureImage(out);
    QPainter painter(&target);
    painter.translate(-crop.x, -crop.y);
    // The picture's (covered) pixels are in the target already: the canvas only adds the
    // other items.
    PainterCanvas canvas(painter, {});
    session.Render(canvas, crop, false);
    return out;
}

}  // namespace quill
