#include "capture/raw_capture_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures/user_dirs.h"
#include "imaging/bmp_codec.h"
#include "support/file_io.h"

namespace quill {
namespace {

using RawCaptureFileTest = testing::UserDirsTest;

// The raw file holds the grabbed bytes as they stand; the bitmap reader gives them back as
// RGB, whatever the unused fourth byte held and however long the grab's rows were.
TEST_F(RawCaptureFileTest, CropReadsBackAsTheGrabbedColours) {
    constexpr int kWidth = 9;
    constexpr int kHeight = 6;
    constexpr size_t kStride = kWidth * 4 + 8;
    std::vector<uint8_t> grab(kStride * kHeight);
    for (size_t i = 0; i < grab.size(); ++i) {
        grab[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    const ScreenPixels pixels{grab.data(), kWidth, kHeight, kStride};
    const std::string path = dirs_.tempDir() + "/raw.bmp";
    for (const ScreenRect crop :
         {ScreenRect{2, 1, 5, 4}, ScreenRect{0, 0, kWidth, kHeight}, ScreenRect{8, 5, 1, 1}}) {
        WriteRawCapture(path, pixels, crop);
        const Bitmap read = DecodeBmp(ReadFileBytes(path));
        ASSERT_EQ(read.width, crop.width);
        ASSERT_EQ(read.height, crop.height);
        ASSERT_EQ(read.channels, 3);
        for (int y = 0; y < crop.height; ++y) {
            for (int x = 0; x < crop.width; ++x) {
                const uint8_t* g = pixels.Row(crop.y + y) + (crop.x + x) * 4;
                const uint8_t* r = read.Row(y) + x * 3;
                ASSERT_EQ(r[0], g[2]);
                ASSERT_EQ(r[1], g[1]);
                ASSERT_EQ(r[2], g[0]);
            }
        }
    }
}

TEST_F(RawCaptureFileTest, CropOutsideThePictureOrAnUnwritablePathFails) {
    std::vector<uint8_t> grab(4 * 4 * 4);
    const ScreenPixels pixels{grab.data(), 4, 4, 16};
    const std::string path = dirs_.tempDir() + "/raw.bmp";
    for (const ScreenRect crop :
         {ScreenRect{3, 0, 2, 1}, ScreenRect{0, 0, 0, 1}, ScreenRect{-1, 0, 1, 1}}) {
        EXPECT_THROW(WriteRawCapture(path, pixels, crop), CaptureError);
    }
    EXPECT_THROW(WriteRawCapture(dirs_.tempDir() + "/none/raw.bmp", pixels, {0, 0, 1, 1}),
                 FileError);
}

}  // namespace
}  // namespace quill
