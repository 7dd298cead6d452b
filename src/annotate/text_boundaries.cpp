/*
 * Moves a caret through UTF-8 text by approximate user-perceived characters and by words, all as
 * byte offsets. DecodeAt reads one code point, BreaksBetween decides from two neighbouring code
 * points (and a count of regional indicators) whether a boundary lies between them, and
 * NextCharacter walks forward joining code points until a break. PreviousCharacter has no backward
 * rule of its own: it rescans forward from the start of the caret's line. The word functions are
 * built on these two steppers, with WordCharacter deciding what a word is made of.
 */
#include "annotate/text_boundaries.h"

#include <array>
#include <utility>

#include "support/text_codec.h"

namespace quill {

namespace {

// One decoded code point and the number of bytes it took.
struct Decoded {
    char32_t code = 0;
    size_t length = 1;  // bytes; a malformed byte is one of its own
};

// Utf8SequenceLength gives 0 for a malformed byte, which becomes U+FFFD one byte long so stepping
// always advances.
Decoded DecodeAt(std::string_view text, size_t at) {
    const size_t length = Utf8SequenceLength(text, at);
    if (length == 0) {
        return {0xFFFD, 1};
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead mask keeps the payload bits: for a two-byte C3 A9, 0xC3 & 0x1F = 0x03, then (0x03
    // << 6) | 0x29 gives 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    }
    return {code, length};
}

// Inclusive ranges of code points that join the character before them; the count in the type must
// match the entries, since a missing entry leaves a {0, 0} pair that would make U+0000 extend.
constexpr std::array<std::pair<char32_t, char32_t>, 16> kExtending{{
    {0x0300, 0x036F},    // combining diacritical marks
    {0x0483, 0x0489},    // Cyrillic
    {0x0591, 0x05C7},    // Hebrew points
    {0x0610, 0x061A},    // Arabic
    {0x064B, 0x065F},    // Arabic
    {0x0E31, 0x0E31},    // Thai
    {0x0E34, 0x0E3A},    // Thai
    {0x0E47, 0x0E4E},    // Thai
    {0x1AB0, 0x1AFF},    // combining diacritical marks extended
    {0x1DC0, 0x1DFF},    // combining diacritical marks supplement
    {0x200D, 0x200D},    // zero-width joiner
    {0x20D0, 0x20FF},    // combining marks for symbols
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFE20, 0xFE2F},    // combining half marks
    {0x1F3FB, 0x1F3FF},  // skin tones
    {0xE0020, 0xE01EF},  // tags and variation selectors supplement
}};

bool Extends(char32_t c) {
    for (const auto& [first, last] : kExtending) {
        if (c >= first && c <= last) {
            return true;
        }
    }
    return c == 0x3099 || c == 0x309A;  // kana voicing marks
}

bool RegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Whether a caret may stop between `before` and `after`; `indicators` counts the regional
// indicators in a row that end with `before`.
bool BreaksBetween(char32_t before, char32_t after, size_t indicators) {
    // A line break always stands alone, so no mark joins across lines and PreviousCharacter may
    // restart at a line's start.
    if (before == '\n' || after == '\n') {
        return true;
    }
    // Anything after a zero-width joiner joins too, which keeps joined emoji sequences together.
    if (Extends(after) || before == 0x200D) {
        return false;
    }
    // An odd count means `before` opens a flag pair: in four indicators in a row the breaks fall
    // after the second and fourth only.
    return !(RegionalIndicator(before) && RegionalIndicator(after) && indicators % 2 == 1);
}

// Below 0x80 only letters, digits and '_' count; above it everything counts except the listed
// spaces and punctuation, U+FFFD included so malformed bytes split words.
bool WordCharacter(char32_t c) {
    if (c < 0x80) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '_';
    }
    const bool spaceOrPunctuation = c == 0xA0 || (c >= 0x2000 && c <= 0x206F) ||
                                    (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF0F) ||
                                    c == 0xFFFD ||
                                    (c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA);
    return !spaceOrPunctuation;
}

// False at or past the end, which stops the word loops there.
bool WordAt(std::string_view text, size_t at) {
    return at < text.size() && WordCharacter(DecodeAt(text, at).code);
}

// Tests the character that ends at `at`.
bool WordBefore(std::string_view text, size_t at) {
    return at > 0 && WordAt(text, PreviousCharacter(text, at));
}

}  // namespace

size_t NextCharacter(std::string_view text, size_t from) {
    // Offsets at or past the end stay at the end.
    if (from >= text.size()) {
        return text.size();
    }
    Decoded current = DecodeAt(text, from);
    size_t at = from + current.length;
    size_t indicators = RegionalIndicator(current.code) ? 1 : 0;
    while (at < text.size()) {
        const Decoded next = DecodeAt(text, at);
        if (BreaksBetween(current.code, next.code, indicators)) {
            break;
        }
        // Any other code point resets the run, so flags pair up afresh after it.
        indicators = RegionalIndicator(next.code) ? indicators + 1 : 0;
        current = next;
        at += next.length;
    }
    return at;
}

// Returns the last boundary strictly before `from`, found by stepping forward from the line's
// start.
size_t PreviousCharacter(std::string_view text, size_t from) {
    if (from == 0) {
        return 0;
    }
    // From the line's start, so that flags pair up from their left.
    const size_t newline = text.rfind('\n', from - 1);
    // The byte before is a line break, which is always a character of its own.
    if (newline == from - 1) {
        return newline;
    }
    size_t at = newline == std::string_view::npos ? 0 : newline + 1;
    size_t previous = at;
    while (at < from) {
        previous = at;
        at = NextCharacter(text, at);
    }
    return previous;
}

// Skips the rest of the word at `from`, then what is not a word: in "ab  cd" from 0 it stops at 4.
// Line breaks are not words, so it crosses lines.
size_t NextWordStart(std::string_view text, size_t from) {
    size_t at = from;
    while (WordAt(text, at)) {
        at = NextCharacter(text, at);
    }
    while (at < text.size() && !WordAt(text, at)) {
        at = NextCharacter(text, at);
    }
    return at;
}

// Skips back over what is not a word, then over the word: in "ab  cd" from 4 it reaches 0, from 5
// it reaches 4.
size_t PreviousWordStart(std::string_view text, size_t from) {
    size_t at = from;
    while (at > 0 && !WordBefore(text, at)) {
        at = PreviousCharacter(text, at);
    }
    while (WordBefore(text, at)) {
        at = PreviousCharacter(text, at);
    }
    return at;
}

// Empty text gives {0, 0}; an offset past the end takes the last character.
ByteRange WordAround(std::string_view text, size_t at) {
    if (text.empty()) {
        return {};
    }
    if (at >= text.size()) {
        at = PreviousCharacter(text, text.size());
    }
    const bool word = WordAt(text, at);
    // Characters of the same kind as the one at `at`, never crossing a line break.
    const auto same = [&](size_t i) {
        return i < text.size() && text[i] != '\n' && WordAt(text, i) == word;
    };
    // A line break at `at` selects just itself.
    if (!same(at)) {
        return {at, NextCharacter(text, at)};
    }
    ByteRange range{at, at};
    while (range.from > 0 && same(PreviousCharacter(text, range.from))) {
        range.from = PreviousCharacter(text, range.from);
    }
    while (same(range.to)) {
        range.to = NextCharacter(text, range.to);
    }
    return range;
}

}  // namespace quill
