/*
 * Checks the terminal text helpers on raw byte strings: which texts count as holding control
 * characters, how PrintableText swaps each control character and each byte outside valid UTF-8 for
 * one replacement sequence, and which links are refused for stray bytes, encoded surrogates or
 * direction marks.
 */
#include "support/terminal_text.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(TerminalText, ControlCharactersAndStrayBytesBecomeReplacements) {
    // The replacement sequence that each refused character or stray byte turns into, spelled as
    // raw bytes.
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string text;
        bool controls;
        std::string printable;
    } cases[] = {
        {"Send Error: Not Found", false, "Send Error: Not Found"},
        {"caf\xC3\xA9 \xE2\x82\xAC", false, "caf\xC3\xA9 \xE2\x82\xAC"},
        {"http://h/\x1B]2;title\x07\x1B[2J", true, "http://h/" + r + "]2;title" + r + r + "[2J"},
        {"a\tb\r\nc\x7F", true, "a" + r + "b" + r + r + "c" + r},
        {"eight-bit CSI \xC2\x9B"
         "2J",
         true, "eight-bit CSI " + r + "2J"},
        {"no-break \xC2\xA0space", false, "no-break \xC2\xA0space"},
        {"stray \xFF byte", false, "stray " + r + " byte"},
        {std::string("nul\0x", 5), true, "nul" + r + "x"},
    };
    // The two checks differ: a stray byte is replaced in the printable text but does not count as
    // a control character.
    for (const auto& c : cases) {
        EXPECT_EQ(HasControlCharacters(c.text), c.controls) << c.text;
        EXPECT_EQ(PrintableText(c.text), c.printable) << c.text;
    }
}

TEST(TerminalText, LinksRefuseStrayBytesAndBidirectionalMarksBesidesControls) {
    const struct {
        std::string link;
        bool refused;
    } cases[] = {
        {"https://example.com/bild-\xC3\xA4.png", false},
        {"https://example.com/\xE2\x82\xAC?q=\xD8\xB3", false},
        {"https://h/\x1B[2J", true},
        {"https://h/\xC2\x9D", true},
        {"https://h/\x9B"
         "2J",
         true},
        {"https://h/\x9D", true},
        {"https://h/\xFF", true},
        {"https://h/\xC3", true},
        {"https://h/\xED\xA0\x80", true},   // an encoded surrogate
        {"https://h/\xD8\x9C", true},       // U+061C
        {"https://h/\xE2\x80\x8E", true},   // U+200E
        {"https://h/\xE2\x80\x8F", true},   // U+200F
        {"https://h/\xE2\x80\xAA", true},   // U+202A
        {"https://h/\xE2\x80\xAE", true},   // U+202E
        {"https://h/\xE2\x81\xA6", true},   // U+2066
        {"https://h/\xE2\x81\xA9", true},   // U+2069
        {"https://h/\xE2\x80\xAF", false},  // U+202F, a narrow no-break space
        {"https://h/\xE2\x81\xAA", false},  // U+206A, not a direction mark
    };
    for (const auto& c : cases) {
        // The failure message goes through PrintableText so that a failing case does not write raw
        // escape sequences into the test log.
        EXPECT_EQ(HasHiddenOrControlCharacters(c.link), c.refused) << PrintableText(c.link);
    }
}

}  // namespace
}  // namespace quill
