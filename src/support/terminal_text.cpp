#include "support/terminal_text.h"

#include "support/text_codec.h"

namespace quill {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `at`; 0 when the byte there starts none.
size_t SequenceLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    return length > 0 && at + length <= text.size() && IsValidUtf8(text.substr(at, length)) ? length
                                                                                            : 0;
}

bool IsControl(std::string_view text, size_t at, size_t length) {
    const auto first = static_cast<unsigned char>(text[at]);
    if (length == 1) {
        return first < 0x20 || first == 0x7F;
    }
    // U+0080 to U+009F are C2 80 to C2 9F.
    return length == 2 && first == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

}  // namespace

bool HasControlCharacters(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const bool ascii = static_cast<unsigned char>(text[at]) < 0x80;
        const size_t length = ascii ? 1 : SequenceLength(text, at);
        if (length > 0 && IsControl(text, at, length)) {
            return true;
        }
        at += length > 0 ? length : 1;
    }
    return false;
}

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const bool ascii = static_cast<unsigned char>(text[at]) < 0x80;
        const size_t length = ascii ? 1 : SequenceLength(text, at);
        if (length == 0 || IsControl(text, at, length)) {
            out.append(kReplacement);
            at += length > 0 ? length : 1;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

}  // namespace quill
