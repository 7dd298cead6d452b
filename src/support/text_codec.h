#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// Text inside the program is UTF-8. These are the encodings files are read and written in.
enum class TextEncoding {
    Ansi,         // the locale's 8-bit character set: UTF-8 without a byte-order mark
    Utf8,         // UTF-8 with its byte-order mark
    Utf16LE,      // with byte-order mark
    Utf16BE,      // with byte-order mark
    Windows1252,  // files written on Windows in its Western code page; no byte-order mark
};

struct DecodedText {
    std::string text;       // UTF-8, cut at the first NUL
    TextEncoding encoding;  // what the bytes were read as
};

// Decodes file bytes. With an encoding given, that encoding is used and its byte-order mark
// skipped if present. Without one: a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark decides;
// otherwise bytes that are valid UTF-8 are UTF-8 and anything else is Windows-1252.
// Malformed sequences become U+FFFD. A NUL character ends the text.
DecodedText DecodeText(std::string_view bytes, std::optional<TextEncoding> encoding = std::nullopt);

// Encodes UTF-8 text, the encoding's byte-order mark first when it has one. Characters that
// Windows-1252 cannot hold become '?'.
std::string EncodeText(std::string_view text, TextEncoding encoding);

// Splits at CR LF, lone CR and lone LF; a trailing break makes no empty last line.
std::vector<std::string> SplitLines(std::string_view text);

bool IsValidUtf8(std::string_view bytes);
// Length of the valid UTF-8 sequence starting at `text[at]` (1 for ASCII); 0 when the byte
// there starts none (a stray continuation byte, a malformed or cut sequence).
size_t Utf8SequenceLength(std::string_view text, size_t at);

// Conversions between UTF-8 and UTF-16 code units (no byte-order mark, NUL kept). Malformed
// input (a bad UTF-8 byte, a lone surrogate) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace quill
