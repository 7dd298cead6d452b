#include "capture/lighten.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// For amounts 0..255 the product (255 - c) * amount fits 16 bits, and for x below 65535,
// (x + 1 + (x >> 8)) >> 8 is x / 255: 16-bit lanes throughout, which the compiler turns into
// vector code (AVX2 where the processor has it).
__attribute__((target_clones("avx2", "default"))) void LightenRowFast(const uint8_t* src,
                                                                      uint8_t* dst, size_t bytes,
                                                                      uint16_t amount) {
    for (size_t i = 0; i < bytes; ++i) {
        auto x = static_cast<uint16_t>(static_cast<uint16_t>(255 - src[i]) * amount);
        x = static_cast<uint16_t>(x + 1 + (x >> 8));
        dst[i] = static_cast<uint8_t>(src[i] + (x >> 8));
    }
}

__attribute__((target_clones("avx2", "default"))) void OpaqueRow(uint8_t* row, size_t pixels) {
    for (size_t x = 0; x < pixels; ++x) {
        uint32_t word = 0;
        std::memcpy(&word, row + x * 4, 4);
        word |= 0xff000000u;
        std::memcpy(row + x * 4, &word, 4);
    }
}

}  // namespace

uint8_t LightenByte(uint8_t c, int amount) {
    const int64_t value = c + (int64_t{255 - c} * amount) / 255;
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

void LightenBitmap(Bitmap& picture, int amount) {
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    if (picture.channels == 3 && amount >= 0 && amount <= 255) {
        LightenRowFast(picture.pixels.data(), picture.pixels.data(), count * 3,
                       static_cast<uint16_t>(amount));
        return;
    }
    const Table table = LightenTable(amount);
    const auto channels = static_cast<size_t>(picture.channels);
    const size_t colours = std::min<size_t>(channels, 3);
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
    // One core is enough (a 4K screen takes a few milliseconds) and stays fast on a busy
    // machine, where helper threads wait for a core.
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = source + static_cast<size_t>(y) * sourceStride;
        uint8_t* dst = out + static_cast<size_t>(y) * outStride;
        if (fast) {
            LightenRowFast(src, dst, rowBytes, static_cast<uint16_t>(amount));
        } else {
            for (size_t i = 0; i < rowBytes; ++i) {
                dst[i] = table[src[i]];
            }
        }
        OpaqueRow(dst, static_cast<size_t>(std::max(0, width)));
    }
}

}  // namespace quill
