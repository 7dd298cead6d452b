/*
 * Builds repeatable test pictures and compares them: a gradient whose red rises with x, green with
 * y, blue with x+y and alpha falls with x, a seeded noise picture, and the largest difference
 * between matching bytes of two bitmaps.
 */
#include "test_pictures.h"

#include <cstdlib>
#include <random>

namespace quill::testing {

Bitmap GradientPicture(int width, int height, int channels) {
    Bitmap b = MakeBitmap(width, height, channels);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = b.Row(y);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = row + static_cast<size_t>(x) * static_cast<size_t>(channels);
            // max(1, ...) avoids dividing by zero for a one-pixel side, and the last column
            // reaches exactly 255.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = static_cast<uint8_t>((x + y) % 256);
            if (channels == 4) {
                p[3] = static_cast<uint8_t>(255 - x % 256);
            }
        }
    }
    return b;
}

Bitmap NoisePicture(int width, int height, uint32_t seed, int channels) {
    Bitmap b = MakeBitmap(width, height, channels);
    std::mt19937 rng(seed);
    for (auto& v : b.pixels) {
        v = static_cast<uint8_t>(rng());
    }
    return b;
}

int MaxDifference(const Bitmap& a, const Bitmap& b) {
    int worst = 0;
    // Only bytes up to the shorter of the two pixel buffers are compared.
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        worst = std::max(worst, std::abs(int{a.pixels[i]} - int{b.pixels[i]}));
    }
    return worst;
}

}  // namespace quill::testing
