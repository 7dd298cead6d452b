#include "imagehost/stored_text.h"

#include <algorithm>

#include "support/text_codec.h"

namespace quill::imagehost {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `at`; 0 when the byte there starts none.
size_t SequenceLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return 1;
    }
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    return length > 0 && at + length <= text.size() && IsValidUtf8(text.substr(at, length)) ? length
                                                                                            : 0;
}

}  // namespace

std::string StorableText(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (size_t at = 0; at < text.size();) {
        const size_t length = SequenceLength(text, at);
        const std::string_view piece =
            length == 0 || text[at] == '\0' ? kReplacement : text.substr(at, length);
        if (out.size() + piece.size() > maxBytes) {
            break;
        }
        out.append(piece);
        at += length > 0 ? length : 1;
    }
    return out;
}

}  // namespace quill::imagehost
