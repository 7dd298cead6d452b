/*
 * Tests hex text helpers: HexText and AppendHexByte write two digits per byte, high nibble first,
 * in lower case unless Upper is asked. HexDigitValue gives a digit's value or -1. IsLowerHex
 * accepts only lower-case digits, and RandomHex gives lower-case digit strings of the requested
 * length.
 */
#include "support/hex.h"

#include <gtest/gtest.h>

#include <set>

namespace quill {
namespace {

TEST(HexText, TwoDigitsPerByteHighFirstInEitherCase) {
    // The explicit length keeps the leading zero byte part of the input.
    EXPECT_EQ(HexText(std::string_view("\x00\x01\x7F\xAB\xFF", 5)), "00017fabff");
    EXPECT_EQ(HexText(std::string_view("\x00\x01\x7F\xAB\xFF", 5), HexCase::Upper), "00017FABFF");
    EXPECT_EQ(HexText(""), "");
    std::string out = "\\x";
    // AppendHexByte adds to the existing text instead of replacing it.
    AppendHexByte(out, 0xC3, HexCase::Upper);
    EXPECT_EQ(out, "\\xC3");
}

TEST(HexDigitValue, ReadsEitherCaseAndRefusesTheRest) {
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    // The length 8 includes the trailing zero byte. The other characters lie just outside the
    // digit and letter ranges.
    for (const char c : std::string_view("gG/:@` \0", 8)) {
        EXPECT_EQ(HexDigitValue(c), -1) << static_cast<int>(c);
    }
}

TEST(IsLowerHex, OnlyLowerCaseDigits) {
    EXPECT_TRUE(IsLowerHex("0123456789abcdef"));
    // The empty string passes, since it has no digit that could fail.
    EXPECT_TRUE(IsLowerHex(""));
    EXPECT_FALSE(IsLowerHex("ABCDEF"));
    EXPECT_FALSE(IsLowerHex("12g4"));
}

TEST(RandomHex, AsManyLowerCaseDigitsAsAskedAndNeverTheSame) {
    std::set<std::string> seen;
    // Odd counts such as 1, 7 and 33 must come out exactly, not rounded up to whole bytes.
    for (const size_t digits : {size_t{1}, size_t{7}, size_t{24}, size_t{32}, size_t{33}}) {
        const std::string text = RandomHex(digits);
        EXPECT_EQ(text.size(), digits);
        EXPECT_TRUE(IsLowerHex(text)) << text;
    }
    for (int i = 0; i < 100; ++i) {
        seen.insert(RandomHex(32));
    }
    // Any repeat among the 100 draws fails the test.
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(RandomHex(0), "");
}

}  // namespace
}  // namespace quill
