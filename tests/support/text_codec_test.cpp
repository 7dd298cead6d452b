/*
 * Checks the text codec in both directions. DecodeText uses a byte order mark when there is one,
 * otherwise reports valid UTF-8 as Ansi and falls back to Windows-1252, cuts the text at the first
 * NUL, and reports the encoding it settled on. A caller-given encoding overrides the detection.
 * EncodeText must round-trip through each encoding, and the UTF-16 conversion and line splitting
 * helpers are covered as well.
 */
#include "support/text_codec.h"

#include <gtest/gtest.h>

#include "fixtures/case_name.h"

namespace quill {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::string text;
    TextEncoding encoding;
};

// Lets gtest print a failing parameter by its name instead of dumping its raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, DecodesAsDetected) {
    const DecodeCase& c = GetParam();
    DecodedText decoded = DecodeText(c.bytes);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.encoding, c.encoding);
}

// The final argument supplies the names of the generated tests.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTextTest,
    ::testing::Values(
        DecodeCase{"PlainAscii", "abc", "abc", TextEncoding::Ansi},
        DecodeCase{"ValidUtf8WithoutBom", "caf\xC3\xA9", "caf\xC3\xA9", TextEncoding::Ansi},
        DecodeCase{"Utf8Bom", "\xEF\xBB\xBFhi", "hi", TextEncoding::Utf8},
        DecodeCase{"Utf16LEBom", std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9",
                   TextEncoding::Utf16LE},
        DecodeCase{"Utf16BEBom", std::string("\xFE\xFF\0h\0\xE9", 6), "h\xC3\xA9",
                   TextEncoding::Utf16BE},
        DecodeCase{"Utf16SurrogatePair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6),
                   "\xF0\x9F\x98\x80", TextEncoding::Utf16LE},
        DecodeCase{"Utf16LoneSurrogate", std::string("\xFF\xFE\x3D\xD8x\0", 6), "\xEF\xBF\xBDx",
                   TextEncoding::Utf16LE},
        DecodeCase{"InvalidUtf8IsWindows1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC",
                   TextEncoding::Windows1252},
        DecodeCase{"OverlongIsNotUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF", TextEncoding::Windows1252},
        DecodeCase{"NulEndsText", std::string("ab\0cd", 5), "ab", TextEncoding::Ansi},
        DecodeCase{"NulEndsUtf16Text", std::string("\xFF\xFEh\0\0\0i\0", 8), "h",
                   TextEncoding::Utf16LE},
        DecodeCase{"InvalidAfterNulDoesNotMatter", std::string("ok\0\xFF", 4), "ok",
                   TextEncoding::Ansi}),
    testing::CaseName());

// The given encoding is used where detection would choose otherwise, and a mark at the start is
// still dropped, as with Ansi here.
TEST(DecodeText, GivenEncodingWinsAndSkipsItsBom) {
    EXPECT_EQ(DecodeText("\xEF\xBB\xBFx", TextEncoding::Ansi).text, "x");
    EXPECT_EQ(DecodeText("\xE9", TextEncoding::Windows1252).text, "\xC3\xA9");
    EXPECT_EQ(DecodeText(std::string("a\0", 2), TextEncoding::Utf16LE).text, "a");
}

TEST(EncodeText, RoundTripsThroughEveryEncoding) {
    const std::string text = "Grüße € \xF0\x9F\x98\x80\r\n";
    for (TextEncoding e :
         {TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        DecodedText back = DecodeText(EncodeText(text, e));
        EXPECT_EQ(back.text, text);
        // Ansi output must be valid UTF-8 without a mark, or it would decode back as Windows-1252
        // instead of Ansi.
        EXPECT_EQ(back.encoding, e);
    }
    // Characters that Windows-1252 cannot hold, like the four-byte one, are written as a question
    // mark.
    EXPECT_EQ(EncodeText("€ é \xF0\x9F\x98\x80", TextEncoding::Windows1252), "\x80 \xE9 ?");
    EXPECT_EQ(EncodeText("x", TextEncoding::Utf8), "\xEF\xBB\xBFx");
}

TEST(Utf16Conversion, HandlesSurrogatesAndBadBytes) {
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    // A lone high surrogate cannot be written in UTF-8, so it comes out as the replacement
    // sequence.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(SplitLines, SplitsAtEveryKindOfBreak) {
    using Lines = std::vector<std::string>;
    // A CR LF pair is one break, but LF followed by CR LF is two; a break at the very end adds no
    // empty last line, and empty input gives no lines.
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), (Lines{"a"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitLines("a\n\r\n"), (Lines{"a", ""}));
    EXPECT_EQ(SplitLines("\n"), (Lines{""}));
    EXPECT_EQ(SplitLines(""), (Lines{}));
}

}  // namespace
}  // namespace quill
