/*
 * Checks the Mitchell-filter resampler in several ways: filter values, hand-worked one-row
 * results, clamping of overshoot, and exact or near agreement between ResampleBitmap, each
 * selectable kernel and the reference version across shapes, channel counts and thread splits.
 * GreyLine builds one-row grey pictures and Reds reads back the first channel of each pixel, so a
 * one-row result compares as a short list of levels. It also covers the error for an empty source,
 * FitTargetSize's aspect-keeping fit and alpha-weighted resizing in FitAndResample.
 */
#include "imaging/resample.h"

#include <gtest/gtest.h>

#include <random>

#include "imaging/resample_kernels.h"
#include "support/errors.h"
#include "test_pictures.h"

namespace quill {
namespace {

Bitmap GreyLine(std::vector<uint8_t> levels) {
    // Each level is written to all three channels, so any channel reads back the same value.
    Bitmap b = MakeBitmap(static_cast<int>(levels.size()), 1, 3);
    for (size_t i = 0; i < levels.size(); ++i) {
        b.pixels[i * 3] = b.pixels[i * 3 + 1] = b.pixels[i * 3 + 2] = levels[i];
    }
    return b;
}

std::vector<uint8_t> Reds(const Bitmap& b) {
    std::vector<uint8_t> out;
    // Stepping by channels makes it work for both three- and four-channel pictures.
    for (size_t i = 0; i < b.pixels.size(); i += static_cast<size_t>(b.channels)) {
        out.push_back(b.pixels[i]);
    }
    return out;
}

TEST(MitchellFilter, KnownValues) {
    EXPECT_NEAR(MitchellFilter(0.0), 8.0 / 9.0, 1e-12);
    EXPECT_NEAR(MitchellFilter(1.0), 1.0 / 18.0, 1e-12);
    EXPECT_NEAR(MitchellFilter(-1.5), -0.0347222222, 1e-9);
    // The filter is exactly zero at distance 2.
    EXPECT_EQ(MitchellFilter(2.0), 0.0);
}

// Worked by hand from the filter: 2 -> 3 enlarges with scale 2, weights 8/9 and 1/18 at the
// ends (mirrored neighbour counted twice) and 0.534722 / 0.465278 in the middle; 4 -> 2
// shrinks with scale 1/3 and support 6.
TEST(ResampleBitmap, HandWorkedLines) {
    struct Case {
        std::vector<uint8_t> in;
        int width;
        std::vector<uint8_t> out;
    };
    // A single constant pixel must stay 90 at every output, so the weights of each output sum to
    // one.
    for (const Case& c : {Case{{0, 255}, 3, {28, 119, 241}}, Case{{0, 0, 0, 255}, 2, {4, 136}},
                          Case{{90}, 3, {90, 90, 90}}}) {
        EXPECT_EQ(Reds(ResampleBitmap(GreyLine(c.in), c.width, 1)), c.out);
        EXPECT_EQ(Reds(ResampleBitmapReference(GreyLine(c.in), c.width, 1)), c.out);
    }
}

TEST(ResampleBitmap, OvershootIsClampedNotWrapped) {
    // Negative lobes ring around a sharp edge: the sums leave 0..255 and must be clamped.
    const Bitmap up = ResampleBitmap(GreyLine({255, 255, 0, 0, 255, 255}), 21, 1);
    const Bitmap ref = ResampleBitmapReference(GreyLine({255, 255, 0, 0, 255, 255}), 21, 1);
    // Rings past 0 and 255 must clamp identically in both versions, to within rounding.
    EXPECT_LE(testing::MaxDifference(up, ref), 1);
    for (uint8_t v : Reds(up)) {
        EXPECT_TRUE(v <= 255);
    }
}

TEST(ResampleBitmap, AgreesWithThePlainVersionWithinOneLevel) {
    struct Case {
        int w, h, dw, dh;
    };
    for (const Case& c :
         {Case{97, 61, 40, 25}, Case{40, 30, 131, 77}, Case{1920, 12, 800, 5}, Case{5, 300, 2, 90},
          Case{12, 8, 37, 23}, Case{2, 2, 1, 1}, Case{1, 7, 3, 2}, Case{33, 1, 7, 1}}) {
        for (int channels : {3, 4}) {
            const Bitmap src =
                testing::NoisePicture(c.w, c.h, static_cast<uint32_t>(c.w * c.h), channels);
            const Bitmap fast = ResampleBitmap(src, c.dw, c.dh);
            const Bitmap plain = ResampleBitmapReference(src, c.dw, c.dh);
            ASSERT_EQ(fast.width, c.dw);
            ASSERT_EQ(fast.height, c.dh);
            EXPECT_LE(testing::MaxDifference(fast, plain), 1) << c.w << "x" << c.h;
        }
    }
}

TEST(ResampleBitmap, LargePictureSplitAcrossThreadsMatches) {
    const Bitmap src = testing::NoisePicture(1200, 700, 3);
    EXPECT_LE(testing::MaxDifference(ResampleBitmap(src, 500, 291),
                                     ResampleBitmapReference(src, 500, 291)),
              1);
}

// Both kernels against the plain double-precision version on random pictures, shapes and
// scales: odd widths and one-pixel sides reach every tail of the vector loops. They add the
// same products in the same order, so they must give exactly the same pixels.
TEST(ResampleBitmap, EveryKernelAgreesWithThePlainVersionOnRandomShapes) {
    using detail::ResampleKernel;
    std::vector<ResampleKernel> kernels{ResampleKernel::Portable};
    // The AVX2 kernel is tested only where the processor reports support for it.
    if (detail::Avx2Available()) {
        kernels.push_back(ResampleKernel::Avx2);
    }
    // A fixed seed makes all 150 rounds repeatable.
    std::mt19937 rng(7);
    const auto side = [&](int most) {
        return 1 + static_cast<int>(rng() % static_cast<unsigned>(most));
    };
    for (int round = 0; round < 150; ++round) {
        // Every third round uses widths up to 9 and every fifth heights up to 5, so the vector
        // loops hit their short tails.
        const int w = side(round % 3 == 0 ? 9 : 140);
        const int h = side(round % 5 == 0 ? 5 : 90);
        // Even rounds shrink or keep size (1..w), and odd rounds can enlarge up to 3w by 2h+3.
        const int dw = side(round % 2 == 0 ? w : 3 * w);
        const int dh = side(round % 2 == 0 ? h : 2 * h + 3);
        const int channels = round % 4 == 0 ? 4 : 3;
        const Bitmap src = round % 3 == 1 ? testing::GradientPicture(w, h, channels)
                                          : testing::NoisePicture(w, h, rng(), channels);
        const Bitmap plain = ResampleBitmapReference(src, dw, dh);
        for (ResampleKernel kernel : kernels) {
            const Bitmap out = detail::ResampleBitmapWith(src, dw, dh, kernel);
            ASSERT_EQ(out.width, dw);
            ASSERT_EQ(out.height, dh);
            ASSERT_EQ(out.channels, channels);
            EXPECT_EQ(testing::MaxDifference(out, plain), 0)
                << w << "x" << h << " -> " << dw << "x" << dh << " kernel "
                << static_cast<int>(kernel);
        }
    }
}

TEST(ResampleBitmap, EmptySourceIsTooSmall) {
    Bitmap empty;
    try {
        ResampleBitmap(empty, 10, 10);
        FAIL();
    } catch (const QuillError& e) {
        EXPECT_STREQ(e.what(), "Source bitmap too small");
    }
}

TEST(FitTargetSize, KeepsAspectWithinTheBox) {
    struct Case {
        int boxW, boxH, w, h;
        Size expected;
    };
    for (const Case& c :
         {Case{800, 9999, 1920, 1080, {800, 450}}, Case{800, 9999, 1000, 1000, {800, 800}},
          Case{800, 9999, 2000, 40000, {499, 9999}}, Case{428, 306, 2000, 1000, {428, 214}},
          Case{428, 306, 100, 100, {306, 306}}, Case{428, 306, 50, 20, {428, 171}},
          Case{800, 9999, 30000, 10, {800, 1}}, Case{428, 306, 1, 30000, {1, 306}}}) {
        EXPECT_EQ(FitTargetSize(c.boxW, c.boxH, c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
}

TEST(FitAndResample, TransparentPixelsDoNotBleed) {
    // The left half is fully transparent red and the right half is opaque blue.
    Bitmap src = MakeBitmap(8, 8, 4);
    for (size_t i = 0; i < src.pixels.size(); i += 4) {
        const bool left = (i / 4) % 8 < 4;
        src.pixels[i] = left ? 255 : 0;  // invisible red on the left
        src.pixels[i + 2] = left ? 0 : 255;
        src.pixels[i + 3] = left ? 0 : 255;
    }
    const Bitmap out = FitAndResample(src, 3, 9999);
    ASSERT_EQ(out.channels, 4);
    EXPECT_EQ(out.width, 3);
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
        // Any pixel with some opacity must carry no red, which shows colours are weighted by
        // alpha.
        if (out.pixels[i + 3] > 0) {
            EXPECT_EQ(out.pixels[i], 0) << "red bled into pixel " << i / 4;
        }
    }
}

}  // namespace
}  // namespace quill
