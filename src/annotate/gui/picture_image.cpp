#include "annotate/gui/picture_image.h"

namespace quill {

QImage ToPaintableImage(const Bitmap& picture) {
    const QImage::Format format = picture.HasAlpha() ? QImage::Format_ARGB32_Premultiplied
                                                     : QImage::Format_RGB32;
    QImage image(picture.width, picture.height, format);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* in = picture.Row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (picture.HasAlpha()) {
            for (int x = 0; x < picture.width; ++x, in += 4) {
                out[x] = qPremultiply(qRgba(in[0], in[1], in[2], in[3]));
            }
        } else {
            for (int x = 0; x < picture.width; ++x, in += picture.channels) {
                out[x] = qRgb(in[0], in[1], in[2]);
            }
        }
    }
    return image;
}

Bitmap ToBitmap(const QImage& image, const QRect& part, bool alpha) {
    const QRect area = part.intersected(image.rect());
    Bitmap out = MakeBitmapForOverwrite(area.width(), area.height(), alpha ? 4 : 3);
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < area.height(); ++y) {
        const auto* in =
            reinterpret_cast<const QRgb*>(image.constScanLine(area.y() + y)) + area.x();
        uint8_t* p = out.Row(y);
        for (int x = 0; x < area.width(); ++x) {
            const QRgb c = premultiplied ? qUnpremultiply(in[x]) : in[x];
            *p++ = static_cast<uint8_t>(qRed(c));
            *p++ = static_cast<uint8_t>(qGreen(c));
            *p++ = static_cast<uint8_t>(qBlue(c));
            if (alpha) {
                *p++ = static_cast<uint8_t>(qAlpha(c));
            }
        }
    }
    return out;
}

}  // namespace quill
