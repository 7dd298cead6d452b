#pragma once

#include <QImage>

#include "support/bitmap.h"

namespace quill {

// The picture as the editor paints it: one 32-bit copy made when the editor opens (RGB32,
// or ARGB32 premultiplied when it has transparency), which QPainter draws without
// converting.
QImage ToPaintableImage(const Bitmap& picture);

// The pixels of `part` of the image (RGB32 or ARGB32 premultiplied) as a Bitmap: RGB, or
// RGBA when `alpha`.
Bitmap ToBitmap(const QImage& image, const QRect& part, bool alpha);

}  // namespace quill
