// Broken and hostile files (made by data/make_data.py) must give an error, never a crash
// or a wild allocation.
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/preview.h"
#include "support/errors.h"
#include "support/file_io.h"

namespace quill {
namespace {

class HostileFile : public ::testing::TestWithParam<std::string> {};

TEST_P(HostileFile, GivesAnError) {
    const std::string path = std::string(QUILL_IMAGING_DATA) + "/" + GetParam();
    ASSERT_TRUE(std::filesystem::exists(path));
    try {
        DecodePictureFile(path);
        FAIL() << "decoded " << GetParam();
    } catch (const QuillError& e) {
        EXPECT_STRNE(e.what(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Data, HostileFile,
    ::testing::Values("truncated.png", "bad_crc.png", "huge_side.png", "huge_area.png",
                      "zero_width.png", "garbage_idat.png", "empty.png", "truncated.jpg",
                      "bad_huffman.jpg", "huge.jpg", "not_a_jpeg.jpg", "absurd_offset.bmp",
                      "truncated.bmp", "huge.bmp", "huge_area.bmp", "negative_width.bmp",
                      "bad_bits.bmp", "palette_overrun.bmp", "rle_truncated.bmp",
                      "rle_bad_index.bmp", "bitfields_missing_masks.bmp", "not_a_bitmap.bmp"),
    [](const ::testing::TestParamInfo<std::string>& param) {
        std::string name = param.param;
        for (char& c : name) {
            if (c == '.') {
                c = '_';
            }
        }
        return name;
    });

TEST(HostileFile, SizeLimitMessageNamesTheSize) {
    try {
        DecodePictureFile(std::string(QUILL_IMAGING_DATA) + "/huge_area.png");
        FAIL();
    } catch (const QuillError& e) {
        EXPECT_NE(std::string(e.what()).find("30000 x 30000"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quill
