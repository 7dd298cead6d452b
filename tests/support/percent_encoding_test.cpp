#include "support/percent_encoding.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// The name part of the Imgur upload address, the custom uploaders' form fields and query,
// and the S3 request paths and queries all come out of this one encoder.
TEST(PercentEncode, KeepsUnreservedAndEncodesEveryOtherByte) {
    EXPECT_EQ(PercentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(PercentEncode("a b+&/%"), "a%20b%2B%26%2F%25");
    EXPECT_EQ(PercentEncode("\xC3\xA9\n"), "%C3%A9%0A");
    EXPECT_EQ(PercentEncode(std::string_view("\0\xFF", 2)), "%00%FF");
    EXPECT_EQ(PercentEncode(""), "");
}

TEST(PercentEncode, KeepsTheCharactersAskedFor) {
    EXPECT_EQ(PercentEncode("pictures/a b.png", "/"), "pictures/a%20b.png");
    EXPECT_EQ(PercentEncode("key/2024/eu-west-1", "/"), "key/2024/eu-west-1");
    EXPECT_EQ(PercentEncode("key/2024/eu-west-1"), "key%2F2024%2Feu-west-1");
}

}  // namespace
}  // namespace quill
