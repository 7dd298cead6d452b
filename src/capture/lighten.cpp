#include "capture/lighten.h"

#include <algorithm>
#include <array>

#include "imaging/parallel_rows.h"

namespace quill {

namespace {

using Table = std::array<uint8_t, 256>;

Table LightenTable(int amount) {
    Table table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<size_t>(c)] = LightenByte(static_cast<uint8_t>(c), amount);
    }
    return table;
}

// For amounts 0..255: (255 - c) * amount fits 16 bits, and for x <= 65535,
// (x + 1 + (x >> 8)) >> 8 equals x / 255; the compiler turns this loop into vector code.
void LightenRowFast(const uint8_t* src, uint8_t* dst, size_t bytes, uint16_t amount) {
    for (size_t i = 0; i < bytes; ++i) {
        const auto x = static_cast<uint16_t>((255 - src[i]) * amount);
        dst[i] = static_cast<uint8_t>(src[i] + ((x + 1 + (x >> 8)) >> 8));
    }
}

void OpaqueRow(uint8_t* row, int width) {
    for (int x = 0; x < width; ++x) {
        row[static_cast<size_t>(x) * 4 + 3] = 255;
    }
}

}  // namespace

uint8_t LightenByte(uint8_t c, int amount) {
    const int64_t value = c + (int64_t{255 - c} * amount) / 255;
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

void LightenBitmap(Bitmap& picture, int amount) {
    const Table table = LightenTable(amount);
    const auto channels = static_cast<size_t>(picture.channels);
    const size_t colours = std::min<size_t>(channels, 3);
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    uint8_t* p = picture.pixels.data();
    for (size_t i = 0; i < count; ++i, p += channels) {
        for (size_t c = 0; c < colours; ++c) {
            p[c] = table[p[c]];
        }
    }
}

void LightenBgrx(const uint8_t* source, size_t sourceStride, int width, int height, uint8_t* out,
                 size_t outStride, int amount) {
    const size_t rowBytes = static_cast<size_t>(std::max(0, width)) * 4;
    const bool fast = amount >= 0 && amount <= 255;
    const Table table = fast ? Table{} : LightenTable(amount);
    ForEachBand(std::max(0, height), 64, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const uint8_t* src = source + static_cast<size_t>(y) * sourceStride;
            uint8_t* dst = out + static_cast<size_t>(y) * outStride;
            if (fast) {
                LightenRowFast(src, dst, rowBytes, static_cast<uint16_t>(amount));
            } else {
                for (size_t i = 0; i < rowBytes; ++i) {
                    dst[i] = table[src[i]];
                }
            }
            OpaqueRow(dst, width);
        }
    });
}

}  // namespace quill
