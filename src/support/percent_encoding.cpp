/*
 * Builds the encoded text byte by byte: kept bytes are copied, and any other byte becomes '%'
 * followed by AppendHexByte's two upper-case hex digits.
 */
#include "support/percent_encoding.h"

#include "support/hex.h"

namespace quill {

namespace {
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}
}  // namespace

std::string PercentEncode(std::string_view bytes, std::string_view alsoKept) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // Casting to unsigned char keeps bytes from 0x80 up non-negative for the range tests and
        // the hex output.
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c) || alsoKept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            AppendHexByte(out, c, HexCase::Upper);
        }
    }
    return out;
}

}  // namespace quill
