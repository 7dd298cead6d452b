#pragma once

#include <QImage>

#include "support/bitmap.h"

namespace quill {

// The bitmap's pixels seen as a QImage (RGB888, or RGBA8888 with transparency), without a
// copy: valid while the bitmap lives and keeps its size. QPainter draws from it as it is.
QImage PictureImage(const Bitmap& picture);

// The same over pixels QPainter may draw on.
QImage WritablePictureImage(Bitmap& picture);

// A QImage that owns the bitmap's pixels from now on, without a copy.
QImage OwningPictureImage(Bitmap picture);

}  // namespace quill
