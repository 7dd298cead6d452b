#include "capture/raw_capture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "fixtures/user_dirs.h"
#include "imaging/bmp_codec.h"
#include "support/file_io.h"
#include "support/paths.h"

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
    for (const Rect crop : {Rect{2, 1, 5, 4}, Rect{0, 0, kWidth, kHeight}, Rect{8, 5, 1, 1}}) {
        ASSERT_EQ(WriteRawCapture(path, pixels, crop), path);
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
        std::filesystem::remove(path);
    }
}

// Two captures in one second get the same name: the second must neither truncate the
// first (still queued) nor lose the name, which is what the image host and the captures
// folder see.
TEST_F(RawCaptureFileTest, TakenPathKeepsItsFileAndTheNewCaptureKeepsTheName) {
    std::vector<uint8_t> grab(2 * 2 * 4, 0x5a);
    const ScreenPixels pixels{grab.data(), 2, 2, 8};
    const std::string path = WriteTempFile("2011-03-13 - 14.05.09 ~ Capture.bmp", "first");
    const std::string raw = WriteRawCapture(path, pixels, {0, 0, 2, 2});
    const std::string clip = WriteCaptureFile(path, "clipboard");
    EXPECT_EQ(ReadFileBytes(path), "first");
    for (const std::string& written : {raw, clip}) {
        EXPECT_NE(written, path);
        EXPECT_EQ(FileNameOf(written), FileNameOf(path));
        EXPECT_TRUE(written.starts_with(dirs_.tempDir() + "/")) << written;
    }
    EXPECT_NE(raw, clip);
    EXPECT_EQ(DecodeBmp(ReadFileBytes(raw)).width, 2);
    EXPECT_EQ(ReadFileBytes(clip), "clipboard");
}

TEST_F(RawCaptureFileTest, CropOutsideThePictureOrAnUnwritablePathFails) {
    std::vector<uint8_t> grab(4 * 4 * 4);
    const ScreenPixels pixels{grab.data(), 4, 4, 16};
    const std::string path = dirs_.tempDir() + "/raw.bmp";
    for (const Rect crop : {Rect{3, 0, 2, 1}, Rect{0, 0, 0, 1}, Rect{-1, 0, 1, 1}}) {
        EXPECT_THROW(WriteRawCapture(path, pixels, crop), CaptureError);
    }
    EXPECT_THROW(WriteRawCapture(dirs_.tempDir() + "/none/raw.bmp", pixels, {0, 0, 1, 1}),
                 FileError);
}

}  // namespace
}  // namespace quill
