/*
 * Builds stored text one UTF-8 sequence at a time, replacing each bad byte or NUL with U+FFFD and
 * stopping before the first piece that would pass maxBytes.
 */
#include "imagehost/stored_text.h"

#include <algorithm>

#include "support/text_codec.h"

namespace quill::imagehost {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string StorableText(std::string_view text, size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8SequenceLength(text, at);
        const std::string_view piece =
            length == 0 || text[at] == '\0' ? kReplacement : text.substr(at, length);
        // Example: maxBytes 4 and "ab", a 2-byte character, then "c" keeps the first three pieces
        // (4 bytes) and stops at "c".
        if (out.size() + piece.size() > maxBytes) {
            break;
        }
        out.append(piece);
        // A bad byte is replaced and skipped alone, so resynchronisation starts at the very next
        // byte.
        at += length > 0 ? length : 1;
    }
    return out;
}

}  // namespace quill::imagehost
