/*
 * Creates and converts decoded pictures. Every bitmap made here first passes CheckPictureSize, so
 * sides and byte count are bounded before memory is reserved. MakeBitmapForOverwrite reserves the
 * buffer, advises huge pages over it, then sizes it without clearing it; MakeBitmap zeroes it
 * afterwards, and FlattenOntoWhite gets its three-channel result the same way.
 */
#include "support/bitmap.h"

#include <algorithm>
#include <string>

#include "support/errors.h"
#include "support/huge_pages.h"

namespace quill {

void CheckPictureSize(int64_t width, int64_t height, int channels) {
    if (width < 1 || height < 1) {
        throw QuillError("Picture has no pixels (" + std::to_string(width) + " x " +
                             std::to_string(height) + ")",
                         ErrorKind::Corrupt);
    }
    // The factors are widened to 64 bits before multiplying, so 30000 x 30000 x 4 = 3.6e9 cannot
    // wrap; it exceeds 2^30 and is refused as TooLarge.
    if (width > kMaxPictureSide || height > kMaxPictureSide ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                static_cast<uint64_t>(channels) >
            kMaxPictureBytes) {
        throw QuillError("Picture too large: " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels (at most " +
                             std::to_string(kMaxPictureSide) + " a side and 1 GiB decoded)",
                         ErrorKind::TooLarge);
    }
}

Bitmap MakeBitmapForOverwrite(int width, int height, int channels) {
    CheckPictureSize(width, height, channels);
    Bitmap b;
    b.width = width;
    b.height = height;
    b.channels = channels;
    // For 1000 x 800 with 3 channels the buffer is 2,400,000 bytes.
    const size_t size = b.Stride() * static_cast<size_t>(height);
    // The spare huge page lets the last one lie wholly inside the allocation; it is never
    // touched unless the picture's own bytes reach into it.
    b.pixels.reserve(size >= kHugePageBytes ? size + kHugePageBytes : size);
    // Called before resize, while no pixel page has been touched, so the advice can take effect
    // when the pages are first faulted in.
    PreferHugePages(b.pixels.data(), b.pixels.capacity());
    b.pixels.resize(size);
    return b;
}

Bitmap MakeBitmap(int width, int height, int channels) {
    Bitmap b = MakeBitmapForOverwrite(width, height, channels);
    std::fill(b.pixels.begin(), b.pixels.end(), uint8_t{0});
    return b;
}

Bitmap FlattenOntoWhite(const Bitmap& picture) {
    if (!picture.HasAlpha()) {
        return picture;
    }
    Bitmap out = MakeBitmapForOverwrite(picture.width, picture.height, 3);
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    const uint8_t* s = picture.pixels.data();
    uint8_t* d = out.pixels.data();
    for (size_t i = 0; i < count; ++i, s += 4, d += 3) {
        const unsigned a = s[3];
        for (int c = 0; c < 3; ++c) {
            // Rounded to nearest: colour 0 at alpha 128 gives (0 + 32385 + 127) / 255 = 127, and
            // alpha 255 gives back s[c] exactly.
            d[c] = static_cast<uint8_t>((s[c] * a + 255u * (255u - a) + 127u) / 255u);
        }
    }
    return out;
}

}  // namespace quill
