/*
 * Tests the JPEG codec. EncodeJpeg is checked to write baseline files whose decoded pixels stay
 * within a quality-dependent tolerance. DecodeJpeg is checked to read progressive files made
 * directly with TurboJPEG, and to refuse input that is not JPEG. Encoding a transparent picture is
 * checked to flatten it onto white.
 */
#include "imaging/jpeg_codec.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include "support/errors.h"
#include "test_pictures.h"

namespace quill {
namespace {

// In JPEG, 0xFF C0 starts a baseline frame and 0xFF C2 a progressive one.
bool HasMarker(const std::string& file, unsigned char marker) {
    return file.find(std::string{'\xFF', static_cast<char>(marker)}) != std::string::npos;
}

// A progressive JPEG written by TurboJPEG directly.
std::string ProgressiveJpeg(const Bitmap& picture) {
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means tightly packed rows. TJPF_RGB assumes the picture has three channels.
    EXPECT_EQ(tjCompress2(handle, picture.pixels.data(), picture.width, 0, picture.height, TJPF_RGB,
                          &out, &size, TJSAMP_444, 95, TJFLAG_PROGRESSIVE),
              0);
    std::string file(reinterpret_cast<char*>(out), size);
    // The buffer belongs to TurboJPEG, so it is copied first and then freed with tjFree.
    tjFree(out);
    tjDestroy(handle);
    return file;
}

TEST(JpegCodec, EncodesBaselineThatDecodesClose) {
    const Bitmap picture = testing::GradientPicture(160, 90);
    for (int quality : {100, 85}) {
        const std::string file = EncodeJpeg(picture, quality);
        EXPECT_TRUE(HasMarker(file, 0xC0)) << "baseline frame";
        EXPECT_FALSE(HasMarker(file, 0xC2)) << "not progressive";
        const Bitmap back = DecodeJpeg(file);
        ASSERT_EQ(back.width, 160);
        ASSERT_EQ(back.height, 90);
        // Quality 85 is allowed twice the error of quality 100.
        EXPECT_LE(testing::MaxDifference(back, picture), quality == 100 ? 24 : 48);
    }
    EXPECT_LT(EncodeJpeg(picture, 85).size(), EncodeJpeg(picture, 100).size());
}

TEST(JpegCodec, DecodesProgressive) {
    const Bitmap picture = testing::GradientPicture(64, 48);
    const std::string file = ProgressiveJpeg(picture);
    ASSERT_TRUE(HasMarker(file, 0xC2));
    EXPECT_LE(testing::MaxDifference(DecodeJpeg(file), picture), 16);
}

TEST(JpegCodec, FlattensTransparencyOntoWhite) {
    // A black, fully transparent picture should decode close to white, with at least 250 per byte
    // allowing for JPEG error.
    Bitmap picture = MakeBitmap(16, 16, 4);  // black, fully transparent
    const Bitmap back = DecodeJpeg(EncodeJpeg(picture, 100));
    EXPECT_EQ(back.channels, 3);
    for (uint8_t v : back.pixels) {
        EXPECT_GE(v, 250);
    }
}

TEST(JpegCodec, RefusesNonsense) {
    EXPECT_THROW(DecodeJpeg("not a jpeg"), QuillError);
    // Empty input is refused too.
    EXPECT_THROW(DecodeJpeg(""), QuillError);
}

}  // namespace
}  // namespace quill
