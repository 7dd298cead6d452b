/*
 * Converts between the program's UTF-8 text and the byte encodings files are stored in, and splits
 * text into lines. DecodeText picks an encoding from a byte-order mark or, failing that, from
 * whether the bytes are valid UTF-8, then hands the bytes to one private decoder. EncodeText runs
 * the reverse path and writes the mark first. NextCodePoint is the one UTF-8 reader behind
 * validation, re-encoding, UTF-16 conversion and Windows-1252 output, and AppendUtf8 is the one
 * writer. They share one rule: a malformed sequence yields U+FFFD and moves on by a single byte.
 */
#include "support/text_codec.h"

#include <array>
#include <cstdint>

namespace quill {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEBom = "\xFF\xFE";
constexpr std::string_view kUtf16BEBom = "\xFE\xFF";
// Both the output for malformed input and a value IsValidUtf8 must tell apart from a genuine
// U+FFFD by its length.
constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes map to the C1 control of the
// same value, as Windows itself decodes them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes `c` as one to four bytes chosen by its size; for example U+00E9 gives 0xC0|3 = 0xC3, then
// 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads one code point at `pos`, advancing it; returns U+FFFD for a malformed sequence
// (overlong forms, surrogates and values past U+10FFFF included) and skips one byte.
char32_t NextCodePoint(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The lead byte gives the count of continuation bytes; 0x80..0xBF is a continuation byte out
    // of place (-1), and a lead above 0xF4 could only start a value past U+10FFFF.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    // A sequence cut short by the end of `s` is malformed too.
    if (extra < 0 || lead > 0xF4 || pos + static_cast<size_t>(extra) >= s.size()) {
        ++pos;
        return kReplacement;
    }
    // Keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes. For C3 A9
    // this is 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + static_cast<size_t>(i));
        if ((b & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read again as a
            // lead of its own.
            ++pos;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // An overlong form such as C0 80 (value 0, below the two-byte minimum 0x80) is rejected here;
    // its lead yields one U+FFFD and the stray 0x80 another.
    if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += static_cast<size_t>(extra) + 1;
    return c;
}

// Without a NUL, find gives npos and substr keeps everything.
std::string_view CutAtNul(std::string_view s) {
    return s.substr(0, s.find('\0'));
}

std::string DecodeUtf8(std::string_view bytes) {
    bytes = CutAtNul(bytes);
    // Valid input is copied unchanged; only malformed input goes through the per-code-point
    // rebuild.
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        AppendUtf8(out, NextCodePoint(bytes, pos));
    }
    return out;
}

std::string DecodeCp1252(std::string_view bytes) {
    bytes = CutAtNul(bytes);
    std::string out;
    // Bytes below 0x80 stay one byte and the rest become two or three, so doubling is a first
    // guess only.
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        char32_t c = b;
        // Only 0x80..0x9F differ from Latin-1; every other byte value is already its own code
        // point.
        if (b >= 0x80 && b < 0xA0) {
            c = kCp1252High[b - 0x80];
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // A trailing odd byte has no partner and is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        auto unit =
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
        // A NUL unit ends the text, as CutAtNul does for the 8-bit decoders.
        if (unit == 0) {
            break;
        }
        units += unit;
    }
    return Utf16ToUtf8(units);
}

void AppendUtf16(std::string& out, char16_t u, bool bigEndian) {
    auto hi = static_cast<char>(u >> 8);
    auto lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

std::string EncodeUtf16(std::string_view text, bool bigEndian) {
    std::string out(bigEndian ? kUtf16BEBom : kUtf16LEBom);
    for (char16_t unit : Utf8ToUtf16(text)) {
        AppendUtf16(out, unit, bigEndian);
    }
    return out;
}

// U+0000..U+007F and U+00A0..U+00FF are their own byte, the 32 table entries are searched next,
// and anything else becomes '?', U+FFFD from malformed input included. For example U+00E9 gives
// byte 0xE9 and U+4E2D gives '?'.
char ToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

std::string EncodeCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        // Reading by code point rather than by byte makes a multi-byte character one output byte.
        out += ToCp1252(NextCodePoint(text, pos));
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string_view SkipBom(std::string_view bytes, std::string_view bom) {
    return StartsWith(bytes, bom) ? bytes.substr(bom.size()) : bytes;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t c = NextCodePoint(text, pos);
        // Values past U+FFFF take a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving 0xD800
        // + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        // A high surrogate is joined only with a low one right after it; the ++i then consumes
        // that low unit.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else {
            // Any other surrogate stands alone and becomes U+FFFD.
            AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : char32_t{u});
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    for (size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        size_t before = pos;
        if (NextCodePoint(bytes, pos) == kReplacement) {
            // A literal U+FFFD is three bytes long; a malformed sequence advances by one.
            if (pos - before != 3) {
                return false;
            }
        }
    }
    return true;
}

size_t Utf8SequenceLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return 1;
    }
    // The length comes from the lead byte alone, and the span it covers must then validate in
    // full; a continuation lead gives 0, as does a span running past the end.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    return length > 0 && at + length <= text.size() && IsValidUtf8(text.substr(at, length)) ? length
                                                                                            : 0;
}

DecodedText DecodeText(std::string_view bytes, std::optional<TextEncoding> encoding) {
    if (!encoding) {
        if (StartsWith(bytes, kUtf8Bom)) {
            encoding = TextEncoding::Utf8;
        } else if (StartsWith(bytes, kUtf16LEBom)) {
            encoding = TextEncoding::Utf16LE;
        } else if (StartsWith(bytes, kUtf16BEBom)) {
            encoding = TextEncoding::Utf16BE;
        } else {
            // With no mark, valid UTF-8 up to the first NUL is taken as Ansi, so pure ASCII counts
            // as Ansi too; anything else falls back to Windows-1252, which decodes every byte.
            encoding =
                IsValidUtf8(CutAtNul(bytes)) ? TextEncoding::Ansi : TextEncoding::Windows1252;
        }
    }
    switch (*encoding) {
        case TextEncoding::Ansi:
        case TextEncoding::Utf8:
            // Ansi and Utf8 decode alike, and the mark is skipped for both, so a requested Ansi
            // still drops it.
            return {DecodeUtf8(SkipBom(bytes, kUtf8Bom)), *encoding};
        case TextEncoding::Utf16LE:
            return {DecodeUtf16(SkipBom(bytes, kUtf16LEBom), false), *encoding};
        case TextEncoding::Utf16BE:
            return {DecodeUtf16(SkipBom(bytes, kUtf16BEBom), true), *encoding};
        case TextEncoding::Windows1252:
            return {DecodeCp1252(bytes), *encoding};
    }
    // Reached only for a value outside the enumerators.
    return {std::string(), *encoding};
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Ansi:
            return std::string(text);
        case TextEncoding::Utf8:
            // Ansi and Utf8 differ on output only by the mark, since the text is already UTF-8.
            return std::string(kUtf8Bom) + std::string(text);
        case TextEncoding::Utf16LE:
            return EncodeUtf16(text, false);
        case TextEncoding::Utf16BE:
            return EncodeUtf16(text, true);
        case TextEncoding::Windows1252:
            return EncodeCp1252(text);
    }
    return std::string(text);
}

// "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b"; an empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // CR LF counts as one break: the LF is skipped so it does not end an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        start = i + 1;
    }
    // A final break leaves start at the size and adds nothing.
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

}  // namespace quill
