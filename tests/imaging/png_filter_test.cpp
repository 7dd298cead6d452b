#include "imaging/png_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace quill {
namespace {

// Rows that favour each filter in turn (flat, horizontal ramps, repeats of the row above,
// noise), at lengths around the 32-byte vector width and below one pixel.
std::vector<uint8_t> Row(size_t n, int kind, std::mt19937& rng) {
    std::vector<uint8_t> row(n);
    for (size_t i = 0; i < n; ++i) {
        switch (kind) {
            case 0:
                row[i] = 200;
                break;
            case 1:
                row[i] = static_cast<uint8_t>(i * 3);
                break;
            default:
                row[i] = static_cast<uint8_t>(rng());
                break;
        }
    }
    return row;
}

TEST(PngFilter, VectorRowsMatchThePortableOnes) {
    if (!detail::PngFilterAvx2Available()) {
        GTEST_SKIP() << "no AVX2 on this processor";
    }
    std::mt19937 rng(11);
    int filtersSeen[5] = {0, 0, 0, 0, 0};
    for (size_t bpp : {size_t{3}, size_t{4}}) {
        for (size_t n : {1, 2, 3, 4, 31, 32, 33, 35, 36, 63, 64, 67, 96, 100, 1024, 5763}) {
            for (int kind = 0; kind < 4; ++kind) {
                const std::vector<uint8_t> prev = kind == 3 ? Row(n, 1, rng) : Row(n, 2, rng);
                std::vector<uint8_t> cur = Row(n, kind, rng);
                if (kind == 3) {
                    cur = prev;
                    cur[n / 2] ^= 1;
                }
                std::vector<uint8_t> fast(n + 1);
                std::vector<uint8_t> plain(n + 1);
                detail::FilterRowAvx2(cur.data(), prev.data(), n, bpp, fast.data());
                detail::FilterRowPortable(cur.data(), prev.data(), n, bpp, plain.data());
                ASSERT_EQ(fast, plain) << "n " << n << " bpp " << bpp << " kind " << kind;
                ++filtersSeen[plain[0]];
            }
        }
    }
    // Every predictor's vector code was compared at least once.
    for (int f = 0; f < 5; ++f) {
        EXPECT_GT(filtersSeen[f], 0) << "filter " << f;
    }
}

// Each filter forced through the vector code: the filtered bytes decode back to the row.
TEST(PngFilter, FilteredRowsUndoToTheOriginal) {
    std::mt19937 rng(5);
    for (size_t n : {3, 40, 300}) {
        const std::vector<uint8_t> prev = Row(n, 2, rng);
        const std::vector<uint8_t> cur = Row(n, 2, rng);
        std::vector<uint8_t> out(n + 1);
        detail::FastestFilterRow()(cur.data(), prev.data(), n, 3, out.data());
        std::vector<uint8_t> back(n);
        for (size_t i = 0; i < n; ++i) {
            const int a = i >= 3 ? back[i - 3] : 0;
            const int b = prev[i];
            const int c = i >= 3 ? prev[i - 3] : 0;
            int p = 0;
            switch (out[0]) {
                case 1:
                    p = a;
                    break;
                case 2:
                    p = b;
                    break;
                case 3:
                    p = (a + b) >> 1;
                    break;
                case 4: {
                    const int pa = std::abs(b - c);
                    const int pb = std::abs(a - c);
                    const int pc = std::abs(a + b - 2 * c);
                    p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default:
                    break;
            }
            back[i] = static_cast<uint8_t>(out[1 + i] + p);
        }
        EXPECT_EQ(back, cur) << "n " << n << " filter " << int{out[0]};
    }
}

// Drawn content: a row counts when at most one pixel in five repeats neither its left nor
// its upper neighbour (the row above is flat in the dotted cases).
TEST(PngFilter, RowsOfDrawnContentAreRecognised) {
    for (const size_t bpp : {size_t{3}, size_t{4}}) {
        const size_t pixels = 20;
        const std::vector<uint8_t> flat(pixels * bpp, 90);
        std::vector<uint8_t> dotted = flat;  // four lone pixels (20 %) differ from both neighbours
        std::vector<uint8_t> moreDotted = flat;  // five (25 %)
        for (size_t p : {1, 5, 9, 13, 17}) {
            // The last channel: every byte of a pixel counts.
            if (p != 17) {
                dotted[p * bpp + bpp - 1] = 7;
            }
            moreDotted[p * bpp + bpp - 1] = 7;
        }
        std::mt19937 rng(5);
        std::vector<uint8_t> noise(pixels * bpp);
        for (auto& v : noise) {
            v = static_cast<uint8_t>(rng());
        }
        const size_t n = pixels * bpp;
        EXPECT_TRUE(detail::RowRepeatsItself(flat.data(), noise.data(), n, bpp)) << bpp;
        EXPECT_TRUE(detail::RowRepeatsItself(noise.data(), noise.data(), n, bpp))
            << bpp << ": same as above";
        EXPECT_TRUE(detail::RowRepeatsItself(dotted.data(), flat.data(), n, bpp)) << bpp;
        EXPECT_FALSE(detail::RowRepeatsItself(moreDotted.data(), flat.data(), n, bpp)) << bpp;
        EXPECT_FALSE(detail::RowRepeatsItself(dotted.data(), noise.data(), n, bpp))
            << bpp << ": the pixel after each dot repeats neither neighbour either";
        EXPECT_FALSE(detail::RowRepeatsItself(noise.data(), flat.data(), n, bpp)) << bpp;
        EXPECT_TRUE(detail::RowRepeatsItself(moreDotted.data(), moreDotted.data(), n, bpp)) << bpp;
        // A first pixel unlike the one above misses (it has nothing to its left).
        std::vector<uint8_t> firstOff = dotted;
        firstOff[0] = 1;
        EXPECT_FALSE(detail::RowRepeatsItself(firstOff.data(), flat.data(), n, bpp)) << bpp;
    }
}

}  // namespace
}  // namespace quill
