/*
 * Checks the lightening rule three ways. LightenByte is tested per value and amount, and
 * LightenBitmap is shown to change only the colour channels. LightenBgrx must match LightenByte
 * byte for byte while forcing the fourth byte to 255 and honouring separate source and output
 * strides.
 */
#include "capture/lighten.h"

#include <gtest/gtest.h>

#include <vector>

namespace quill {
namespace {

TEST(LightenByte, MovesTowardsWhite) {
    struct Case {
        int amount;
        int in;
        int out;
    };
    // The table fits in + (255 - in) * amount / 255 with the fraction dropped, clamped to 0..255.
    // For example, 50 by 150 is 50 + 120.6, so 170; 200 by -100 is 200 - 21.6, so 179; and -600 on
    // 100 falls below zero and clamps to 0.
    for (const Case& c :
         {Case{150, 0, 150}, Case{150, 1, 150}, Case{150, 50, 170}, Case{150, 100, 191},
          Case{150, 128, 202}, Case{150, 200, 232}, Case{150, 254, 254}, Case{150, 255, 255},
          Case{255, 0, 255}, Case{255, 77, 255}, Case{400, 10, 255}, Case{-100, 200, 179},
          Case{-600, 100, 0}}) {
        EXPECT_EQ(LightenByte(static_cast<uint8_t>(c.in), c.amount), c.out)
            << c.in << " by " << c.amount;
    }
    // Amount 0 must return every value unchanged.
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(LightenByte(static_cast<uint8_t>(v), 0), v);
    }
}

TEST(LightenBitmap, LightensColoursAndLeavesAlpha) {
    Bitmap rgba = MakeBitmap(2, 1, 4);
    // Two RGBA pixels whose alpha bytes, 7 and 0, must come through untouched.
    rgba.pixels = {0, 128, 255, 7, 50, 100, 200, 0};
    LightenBitmap(rgba, 150);
    EXPECT_EQ(rgba.pixels, (PixelBuffer{150, 202, 255, 7, 170, 191, 232, 0}));
    Bitmap rgb = MakeBitmap(1, 1, 3);
    rgb.pixels = {1, 2, 3};
    // With three channels and amount 0, nothing may change.
    LightenBitmap(rgb, 0);
    EXPECT_EQ(rgb.pixels, (PixelBuffer{1, 2, 3}));
}

// The fast screen path must give exactly the byte rule, for every value and amount, and
// make every pixel opaque; rows keep to their strides.
TEST(LightenBgrx, EqualsTheByteRuleForEveryValueAndAmount) {
    constexpr int kWidth = 64;  // 256 bytes a row: every value once
    // Strides carrying 12 and 4 bytes of padding, different for source and output, catch code that
    // assumes packed rows.
    constexpr size_t kSourceStride = kWidth * 4 + 12;
    constexpr size_t kOutStride = kWidth * 4 + 4;
    // 0xEE fills the source padding, and the second row holds the first row's values reversed.
    std::vector<uint8_t> source(kSourceStride * 2, 0xEE);
    for (size_t i = 0; i < kWidth * 4; ++i) {
        source[i] = static_cast<uint8_t>(i);
        source[kSourceStride + i] = static_cast<uint8_t>(255 - i);
    }
    std::vector<int> amounts;
    for (int a = 0; a <= 255; ++a) {
        amounts.push_back(a);
    }
    // Amounts outside 0..255 exercise the clamping.
    amounts.insert(amounts.end(), {-300, -1, 256, 1000});
    for (int amount : amounts) {
        // 0x55 marks output bytes the function must not write.
        std::vector<uint8_t> out(kOutStride * 2, 0x55);
        LightenBgrx(source.data(), kSourceStride, kWidth, 2, out.data(), kOutStride, amount);
        for (int row = 0; row < 2; ++row) {
            for (size_t i = 0; i < kWidth * 4; ++i) {
                const uint8_t expected =
                    i % 4 == 3 ? 255 : LightenByte(source[row * kSourceStride + i], amount);
                ASSERT_EQ(out[row * kOutStride + i], expected)
                    << "amount " << amount << " row " << row << " byte " << i;
            }
            for (size_t i = kWidth * 4; i < kOutStride; ++i) {
                ASSERT_EQ(out[row * kOutStride + i], 0x55) << "padding written";
            }
        }
    }
}

}  // namespace
}  // namespace quill
