/*
 * Tests FormatFileSize's unit scaling and decimal separator, and FileSize64's result for present
 * and missing files.
 */
#include "support/file_size.h"

#include <gtest/gtest.h>

#include "fixtures/user_dirs.h"

namespace quill {
namespace {

TEST(FormatFileSize, ScalesAndCutsToTwoDecimals) {
    struct Case {
        uint64_t bytes;
        const char* separator;
        const char* text;
    };
    // Units step by 1024, and the fraction is cut rather than rounded. 1048575 bytes is 1023.999
    // KB and shows as 1023.99 KB. Below 1024 the count is shown as Bytes, and GB is the largest
    // unit, so 5 << 40 shows as 5120.00 GB.
    for (const Case& c :
         {Case{0, ".", "0 Bytes"}, Case{1, ".", "1 Bytes"}, Case{1023, ".", "1023 Bytes"},
          Case{1024, ".", "1.00 KB"}, Case{1536, ".", "1.50 KB"}, Case{1536, ",", "1,50 KB"},
          Case{1048575, ".", "1023.99 KB"}, Case{1048576, ".", "1.00 MB"},
          Case{1073741823, ".", "1023.99 MB"}, Case{1073741824, ".", "1.00 GB"},
          Case{5ULL << 40, ".", "5120.00 GB"}}) {
        EXPECT_EQ(FormatFileSize(c.bytes, c.separator), c.text) << c.bytes;
    }
}

using FileSize64Test = testing::UserDirsTest;

TEST_F(FileSize64Test, ReadsSizeOrMinusOne) {
    EXPECT_EQ(FileSize64(WriteTempFile("f", "12345")), 5);
    // A missing file gives -1 instead of throwing.
    EXPECT_EQ(FileSize64(dirs_.tempDir() + "/missing"), -1);
}

}  // namespace
}  // namespace quill
