// WebP pictures decode to their exact pixels (lossless files made here with libwebp's own
// encoder), with transparency where they carry it; broken files are refused with a reason.
#include "imaging/webp_codec.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <string>

#include "support/errors.h"

namespace quill {
namespace {

Bitmap Pattern(int width, int height, int channels) {
    Bitmap b = MakeBitmap(width, height, channels);
    for (size_t i = 0; i < b.pixels.size(); ++i) {
        b.pixels[i] = static_cast<uint8_t>(i * 37 % 251);
    }
    if (channels == 4) {
        for (size_t i = 3; i < b.pixels.size(); i += 4) {
            b.pixels[i] = 255;  // opaque pixels keep their colour exactly
        }
    }
    return b;
}

std::string EncodeLossless(const Bitmap& b) {
    uint8_t* out = nullptr;
    const auto stride = static_cast<int>(b.Stride());
    const size_t size =
        b.HasAlpha() ? WebPEncodeLosslessRGBA(b.pixels.data(), b.width, b.height, stride, &out)
                     : WebPEncodeLosslessRGB(b.pixels.data(), b.width, b.height, stride, &out);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return bytes;
}

TEST(WebpCodecTest, LosslessPicturesDecodeToTheirPixels) {
    for (const int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        const Bitmap picture = Pattern(37, 21, channels);
        const std::string file = EncodeLossless(picture);
        ASSERT_TRUE(LooksLikeWebp(file));
        const Bitmap decoded = DecodeWebp(file);
        EXPECT_EQ(decoded.width, 37);
        EXPECT_EQ(decoded.height, 21);
        // A fully opaque RGBA picture may come back as RGB: compare the colours.
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 37; ++x) {
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(decoded.Row(y)[x * decoded.channels + c],
                              picture.Row(y)[x * channels + c])
                        << x << "," << y;
                }
            }
        }
    }
}

TEST(WebpCodecTest, TransparencyIsKept) {
    Bitmap picture = Pattern(8, 8, 4);
    picture.pixels[3] = 0;
    picture.pixels[7] = 128;
    const Bitmap decoded = DecodeWebp(EncodeLossless(picture));
    ASSERT_EQ(decoded.channels, 4);
    EXPECT_EQ(decoded.pixels[3], 0);
    EXPECT_EQ(decoded.pixels[7], 128);
}

TEST(WebpCodecTest, BrokenFilesAreRefused) {
    const std::string good = EncodeLossless(Pattern(16, 16, 3));
    for (const std::string& bad : {std::string("RIFF\x10\0\0\0WEBPVP8L", 16), good.substr(0, 30),
                                   std::string("not a picture at all")}) {
        EXPECT_THROW(DecodeWebp(bad), QuillError);
    }
    EXPECT_FALSE(LooksLikeWebp("RIFF1234WAVEfmt "));
}

}  // namespace
}  // namespace quill
