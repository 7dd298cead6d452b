#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quill {

// A decoded picture: 8 bits per channel, rows top to bottom, tightly packed, channels in
// R, G, B (, A) order. Three channels for opaque pictures, four when the picture carries
// transparency.
struct Bitmap {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;

    bool HasAlpha() const { return channels == 4; }
    size_t Stride() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }
    uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * Stride(); }
    const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * Stride(); }
};

// Largest picture the program takes: a side above this or more decoded bytes are refused
// before anything is allocated.
inline constexpr int kMaxPictureSide = 30000;
inline constexpr uint64_t kMaxPictureBytes = uint64_t{1} << 30;

// Throws QuillError naming the size when a picture of this shape is out of bounds.
void CheckPictureSize(int64_t width, int64_t height, int channels);

// A bitmap of the given shape, checked against the limits; pixels zeroed.
Bitmap MakeBitmap(int width, int height, int channels);

// Opaque copy: transparent pixels are composed onto white.
Bitmap FlattenOntoWhite(const Bitmap& picture);

}  // namespace quill
