/*
 * Recognises WebP data by its RIFF header and decodes still pictures through libwebp. The features
 * are read first, so broken or animated data is rejected and the size is checked before the bitmap
 * is allocated. libwebp then decodes straight into the bitmap's pixels.
 */
#include "imaging/webp_codec.h"

#include <webp/decode.h>

#include <string>

#include "support/errors.h"

namespace quill {

bool LooksLikeWebp(std::string_view bytes) {
    // Bytes 4 to 7, the RIFF size, are not compared.
    return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP";
}

Bitmap DecodeWebp(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK) {
        throw QuillError("WebP error: not a WebP picture, or a broken one", ErrorKind::Corrupt);
    }
    if (features.has_animation != 0) {
        throw QuillError("WebP error: an animation, not a picture", ErrorKind::Unsupported);
    }
    // Transparency picks four channels and the RGBA decoder.
    const int channels = features.has_alpha != 0 ? 4 : 3;
    CheckPictureSize(features.width, features.height, channels);
    Bitmap picture = MakeBitmapForOverwrite(features.width, features.height, channels);
    const auto stride = static_cast<int>(picture.Stride());
    // libwebp writes rows at the bitmap's stride and returns null on failure.
    const uint8_t* decoded = channels == 4
                                 ? WebPDecodeRGBAInto(data, bytes.size(), picture.pixels.data(),
                                                      picture.pixels.size(), stride)
                                 : WebPDecodeRGBInto(data, bytes.size(), picture.pixels.data(),
                                                     picture.pixels.size(), stride);
    if (decoded == nullptr) {
        throw QuillError("WebP error: the picture data is broken or truncated", ErrorKind::Corrupt);
    }
    return picture;
}

}  // namespace quill
