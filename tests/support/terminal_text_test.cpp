#include "support/terminal_text.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(TerminalText, ControlCharactersAndStrayBytesBecomeReplacements) {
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
    for (const auto& c : cases) {
        EXPECT_EQ(HasControlCharacters(c.text), c.controls) << c.text;
        EXPECT_EQ(PrintableText(c.text), c.printable) << c.text;
    }
}

}  // namespace
}  // namespace quill
