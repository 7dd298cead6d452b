/*
 * Filters PNG scanlines in plain C++. For each row it adds up, for each of the five standard
 * filters, the absolute values of the bytes that filter would output, read as signed. It then
 * writes the cheapest filter's type byte followed by the filtered row. It also counts how many
 * pixels repeat their left or upper neighbour, which separates drawn rows from photo rows, and it
 * picks between this filter and the AVX2 one at run time. Bytes left of the first pixel count as
 * zero, and every filtered byte wraps modulo 256.
 */
#include "imaging/png_filter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quill::detail {

namespace {

// pa, pb and pc are the distances of a+b-c from a, b and c. Ties go to a, then b, then c. For
// example, a=10, b=20, c=15 gives pa=5, pb=5 and pc=0, so c is predicted.
inline int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int ab = pa <= pb ? a : b;
    const int abDist = pa <= pb ? pa : pb;
    return abDist <= pc ? ab : c;
}

// Reads the low byte of the wrapped difference as a signed byte, so 240 and -16 both cost 16 and
// any byte costs 0 to 128.
inline uint32_t Magnitude(int filtered) {
    const int v = static_cast<int8_t>(static_cast<uint8_t>(filtered));
    return static_cast<uint32_t>(v < 0 ? -v : v);
}

// Only a strictly smaller sum replaces best, so a tie keeps the lower filter number and None wins
// on a fully even row.
int ChooseFilter(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp) {
    uint32_t costs[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const int x = cur[i];
        // a and c are zero for the first bpp bytes, as the PNG filters define them.
        const int a = i >= bpp ? cur[i - bpp] : 0;
        const int b = prev[i];
        const int c = i >= bpp ? prev[i - bpp] : 0;
        costs[0] += Magnitude(x);
        costs[1] += Magnitude(x - a);
        costs[2] += Magnitude(x - b);
        costs[3] += Magnitude(x - ((a + b) >> 1));
        costs[4] += Magnitude(x - Paeth(a, b, c));
    }
    int best = 0;
    for (int f = 1; f < 5; ++f) {
        if (costs[f] < costs[best]) {
            best = f;
        }
    }
    return best;
}

}  // namespace

void FilterRowPortable(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp,
                       uint8_t* out) {
    const int filter = ChooseFilter(cur, prev, n, bpp);
    out[0] = static_cast<uint8_t>(filter);
    for (size_t i = 0; i < n; ++i) {
        const int x = cur[i];
        const int a = i >= bpp ? cur[i - bpp] : 0;
        const int b = prev[i];
        const int c = i >= bpp ? prev[i - bpp] : 0;
        const int predicted = filter == 1   ? a
                              : filter == 2 ? b
                              : filter == 3 ? (a + b) >> 1
                              : filter == 4 ? Paeth(a, b, c)
                                            : 0;
        // The cast keeps the difference modulo 256; adding the same prediction back restores the
        // byte.
        out[1 + i] = static_cast<uint8_t>(x - predicted);
    }
}

namespace {

// The same count for pictures of 3 or 4 bytes a pixel, a pixel compared as one number and
// without a branch a pixel: the count runs over every row of drawn content.
template <size_t Bpp>
bool PixelsRepeat(const uint8_t* cur, const uint8_t* prev, size_t pixels) {
    // Assembled from single bytes: a 3-byte copy into a word goes through the stack and
    // stalls every load that follows it.
    const auto at = [](const uint8_t* p) {
        uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
        if constexpr (Bpp == 4) {
            v |= uint32_t{p[3]} << 24;
        }
        return v;
    };
    // A fifth of the pixels may differ from both neighbours. For example, 100 pixels allow 20
    // misses, and a 21st makes the row fail.
    const size_t allowedMisses = pixels / 5;
    size_t misses = at(cur) != at(prev) ? 1 : 0;  // the first pixel has nothing to its left
    constexpr size_t kBlock = 64;                 // photo rows stop after a block or two
    for (size_t begin = 1; begin < pixels; begin += kBlock) {
        const size_t end = std::min(pixels, begin + kBlock);
        for (size_t i = begin; i < end; ++i) {
            const uint32_t x = at(cur + i * Bpp);
            // The bitwise & of the two comparisons counts a miss only when the pixel differs from
            // both its left and upper neighbour, with no branch per pixel.
            misses += static_cast<size_t>(x != at(cur + (i - 1) * Bpp)) &
                      static_cast<size_t>(x != at(prev + i * Bpp));
        }
        // The count is checked once per 64-pixel block, so a photo row returns after its first
        // block or two instead of scanning the whole row.
        if (misses > allowedMisses) {
            return false;
        }
    }
    return misses <= allowedMisses;
}

}  // namespace

bool RowRepeatsItself(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp) {
    if (bpp == 3) {
        return PixelsRepeat<3>(cur, prev, n / 3);
    }
    if (bpp == 4) {
        return PixelsRepeat<4>(cur, prev, n / 4);
    }
    // Any other pixel size compares the bytes of each pixel one by one. The first pixel has no
    // left test, and the loop returns as soon as misses pass the allowance.
    const size_t pixels = n / bpp;
    const size_t allowedMisses = pixels / 5;
    size_t misses = 0;
    for (size_t i = 0; i < n; i += bpp) {
        bool left = i >= bpp;
        bool up = true;
        for (size_t c = 0; c < bpp; ++c) {
            left = left && cur[i + c] == cur[i + c - bpp];
            up = up && cur[i + c] == prev[i + c];
        }
        if (!left && !up && ++misses > allowedMisses) {
            return false;
        }
    }
    return true;
}

FilterRowFn FastestFilterRow() {
    // Both functions produce the same bytes, so this choice changes only speed.
    return PngFilterAvx2Available() ? FilterRowAvx2 : FilterRowPortable;
}

}  // namespace quill::detail
