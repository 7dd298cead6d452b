// Broken and hostile files (made by data/make_data.py) must give an error of the right kind,
// never a crash or a wild allocation.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "imaging/preview.h"
#include "support/errors.h"

namespace quill {
namespace {

// One data file and the kind of error decoding it must raise.
struct HostileCase {
    std::string name;  // the file in the data folder
    ErrorKind kind;
};

// Test output shows the case by its file name.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, GivesAnErrorOfItsKind) {
    const HostileCase& c = GetParam();
    const std::string path = std::string(QUILL_IMAGING_DATA) + "/" + c.name;
    // Makes sure a missing data file fails here instead of being caught below as some other error.
    ASSERT_TRUE(std::filesystem::exists(path));
    try {
        DecodePictureFile(path);
        // Any decode that succeeds fails the case.
        FAIL() << "decoded " << c.name;
    } catch (const QuillError& e) {
        EXPECT_STRNE(e.what(), "");
        // Kind names are compared so that a mismatch prints readable names along with the message.
        EXPECT_EQ(ErrorKindName(e.kind()), std::string(ErrorKindName(c.kind))) << e.what();
    }
}

constexpr ErrorKind kCorrupt = ErrorKind::Corrupt;
constexpr ErrorKind kTooLarge = ErrorKind::TooLarge;
constexpr ErrorKind kUnsupported = ErrorKind::Unsupported;

// Each entry becomes one test. Only the .tif case expects Unsupported rather than Corrupt or
// TooLarge.
INSTANTIATE_TEST_SUITE_P(
    Data, HostileFile,
    ::testing::Values(
        HostileCase{"truncated.png", kCorrupt}, HostileCase{"bad_crc.png", kCorrupt},
        HostileCase{"huge_side.png", kTooLarge}, HostileCase{"huge_area.png", kTooLarge},
        HostileCase{"zero_width.png", kCorrupt}, HostileCase{"garbage_idat.png", kCorrupt},
        HostileCase{"empty.png", kCorrupt}, HostileCase{"truncated.jpg", kCorrupt},
        HostileCase{"bad_huffman.jpg", kCorrupt}, HostileCase{"huge.jpg", kTooLarge},
        HostileCase{"not_a_jpeg.jpg", kCorrupt}, HostileCase{"absurd_offset.bmp", kCorrupt},
        HostileCase{"truncated.bmp", kCorrupt}, HostileCase{"huge.bmp", kTooLarge},
        HostileCase{"huge_area.bmp", kTooLarge}, HostileCase{"negative_width.bmp", kCorrupt},
        HostileCase{"bad_bits.bmp", kCorrupt}, HostileCase{"palette_overrun.bmp", kCorrupt},
        HostileCase{"rle_truncated.bmp", kCorrupt}, HostileCase{"rle_bad_index.bmp", kCorrupt},
        HostileCase{"bitfields_missing_masks.bmp", kCorrupt},
        HostileCase{"not_a_bitmap.bmp", kCorrupt}, HostileCase{"not_a_picture.tif", kUnsupported}),
    [](const ::testing::TestParamInfo<HostileCase>& param) {
        // GoogleTest names allow only letters, digits and underscores, so "huge_area.png" becomes
        // "huge_area_png".
        std::string name = param.param.name;
        for (char& c : name) {
            if (c == '.') {
                c = '_';
            }
        }
        return name;
    });

TEST(HostileFileMessage, SizeLimitMessageNamesTheSize) {
    try {
        DecodePictureFile(std::string(QUILL_IMAGING_DATA) + "/huge_area.png");
        FAIL();
    } catch (const QuillError& e) {
        // The size-limit message must state the picture's dimensions.
        EXPECT_NE(std::string(e.what()).find("30000 x 30000"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quill
