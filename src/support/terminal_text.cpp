/*
 * Checks and cleans UTF-8 text for terminal output, stepping sequence by sequence with
 * Utf8SequenceLength and treating a length of 0 as an invalid byte. HasHiddenOrControlCharacters
 * reports invalid bytes, controls and the bidirectional formatting marks. HasControlCharacters
 * reports only controls and steps over invalid bytes one at a time. PrintableText replaces each
 * invalid byte and each control with kReplacement and keeps everything else, bidi marks included.
 */
#include "support/terminal_text.h"

#include "support/text_codec.h"

namespace quill {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Only one- and two-byte sequences are tested; longer ones are never controls here.
bool IsControl(std::string_view text, size_t at, size_t length) {
    const auto first = static_cast<unsigned char>(text[at]);
    if (length == 1) {
        return first < 0x20 || first == 0x7F;
    }
    // U+0080 to U+009F are C2 80 to C2 9F.
    return length == 2 && first == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

bool IsBidiFormatting(std::string_view text, size_t at, size_t length) {
    const std::string_view c = text.substr(at, length);
    if (c == "\xD8\x9C") {
        return true;  // U+061C
    }
    if (length != 3 || c[0] != '\xE2') {
        return false;
    }
    const auto second = static_cast<unsigned char>(c[1]);
    const auto third = static_cast<unsigned char>(c[2]);
    return (second == 0x80 && (third == 0x8E || third == 0x8F)) ||  // U+200E, U+200F
           (second == 0x80 && third >= 0xAA && third <= 0xAE) ||    // U+202A to U+202E
           (second == 0x81 && third >= 0xA6 && third <= 0xA9);      // U+2066 to U+2069
}

}  // namespace

bool HasHiddenOrControlCharacters(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0 || IsControl(text, at, length) || IsBidiFormatting(text, at, length)) {
            return true;
        }
        at += length;
    }
    return false;
}

bool HasControlCharacters(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceLength(text, at);
        if (length > 0 && IsControl(text, at, length)) {
            return true;
        }
        // An invalid byte is skipped on its own, so the scan still advances and a control after it
        // is still found.
        at += length > 0 ? length : 1;
    }
    return false;
}

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceLength(text, at);
        if (length == 0 || IsControl(text, at, length)) {
            out.append(kReplacement);
            // Every invalid byte gets its own replacement, so two bad bytes in a row become two
            // replacements.
            at += length > 0 ? length : 1;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

}  // namespace quill
