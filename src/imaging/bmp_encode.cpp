/*
 * Writes a picture as an uncompressed 24-bit bottom-up bitmap. The picture is first flattened onto
 * white as RGB, then a 54-byte file and info header is filled in little-endian. Rows are written
 * last row first, with red and blue swapped, each padded to four bytes.
 */
#include <cstring>

#include "imaging/bmp_codec.h"

namespace quill {

namespace {

void PutLe(std::string& out, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

}  // namespace

std::string EncodeBmp(const Bitmap& picture) {
    const Bitmap rgb = FlattenOntoWhite(picture);
    CheckPictureSize(rgb.width, rgb.height, 3);
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const size_t stride = (static_cast<size_t>(rgb.width) * 3 + 3) & ~size_t{3};
    const size_t dataSize = stride * static_cast<size_t>(rgb.height);
    std::string out(54 + dataSize, '\0');
    out[0] = 'B';
    out[1] = 'M';
    PutLe(out, 2, static_cast<uint32_t>(out.size()), 4);
    PutLe(out, 10, 54, 4);
    PutLe(out, 14, 40, 4);
    PutLe(out, 18, static_cast<uint32_t>(rgb.width), 4);
    // A positive height tells readers that the rows are stored bottom-up, which the loop below
    // writes.
    PutLe(out, 22, static_cast<uint32_t>(rgb.height), 4);
    PutLe(out, 26, 1, 2);
    PutLe(out, 28, 24, 2);
    PutLe(out, 34, static_cast<uint32_t>(dataSize), 4);
    PutLe(out, 38, 2835, 4);  // 72 dpi
    PutLe(out, 42, 2835, 4);
    for (int y = 0; y < rgb.height; ++y) {
        const uint8_t* src = rgb.Row(rgb.height - 1 - y);
        char* dst = out.data() + 54 + static_cast<size_t>(y) * stride;
        for (int x = 0; x < rgb.width; ++x) {
            dst[x * 3] = static_cast<char>(src[x * 3 + 2]);
            dst[x * 3 + 1] = static_cast<char>(src[x * 3 + 1]);
            dst[x * 3 + 2] = static_cast<char>(src[x * 3]);
        }
    }
    return out;
}

}  // namespace quill
