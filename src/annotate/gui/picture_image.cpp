/*
 * Wraps a Bitmap's pixel buffer in a QImage without copying, choosing RGBA8888 when the bitmap has
 * alpha and RGB888 otherwise, and passing the bitmap's stride so padded rows are read correctly.
 */
#include "annotate/gui/picture_image.h"

namespace quill {

namespace {

QImage::Format FormatOf(const Bitmap& picture) {
    return picture.HasAlpha() ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
}

}  // namespace

// A QImage built on const data is read-only; a write to it makes Qt take a deep copy first.
QImage PictureImage(const Bitmap& picture) {
    return {picture.pixels.data(), picture.width, picture.height,
            static_cast<qsizetype>(picture.Stride()), FormatOf(picture)};
}

// The bitmap moves to the heap, and the QImage's cleanup function deletes it when the image's last
// shared copy goes.
QImage OwningPictureImage(Bitmap picture) {
    auto* owned = new Bitmap(std::move(picture));
    return {owned->pixels.data(),
            owned->width,
            owned->height,
            static_cast<qsizetype>(owned->Stride()),
            FormatOf(*owned),
            [](void* bitmap) { delete static_cast<Bitmap*>(bitmap); },
            owned};
}

// A non-const pointer lets QPainter write straight into the bitmap's own pixels.
QImage WritablePictureImage(Bitmap& picture) {
    return {picture.pixels.data(), picture.width, picture.height,
            static_cast<qsizetype>(picture.Stride()), FormatOf(picture)};
}

}  // namespace quill
