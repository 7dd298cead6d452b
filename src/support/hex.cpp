/*
 * Converts bytes to hex digits and back, and draws random lower-case digits. Encoding indexes a
 * sixteen-character table for each case; decoding compares character ranges.
 */
#include "support/hex.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace quill {

namespace {
constexpr std::string_view kLowerDigits = "0123456789abcdef";
constexpr std::string_view kUpperDigits = "0123456789ABCDEF";
}  // namespace

void AppendHexByte(std::string& out, unsigned char byte, HexCase letters) {
    const std::string_view digits = letters == HexCase::Upper ? kUpperDigits : kLowerDigits;
    // High nibble first: 0xAB gives 'a' then 'b'.
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

std::string HexText(std::string_view bytes, HexCase letters) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        AppendHexByte(out, static_cast<unsigned char>(c), letters);
    }
    return out;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool IsLowerHex(std::string_view text) {
    // Only lower-case digits pass, so "AB" is false; all_of makes an empty text true.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return kLowerDigits.find(c) != std::string_view::npos; });
}

std::string RandomHex(size_t digits) {
    std::random_device device;
    std::string out;
    out.reserve(digits);
    // Each draw gives 32 random bits: eight digits.
    while (out.size() < digits) {
        // Each draw is used four bits at a time from the lowest up.
        uint32_t bits = device();
        // The size check stops partway through a draw when `digits` is not a multiple of 8: ten
        // digits take one full draw and two digits of a second.
        for (int i = 0; i < 8 && out.size() < digits; ++i, bits >>= 4) {
            out += kLowerDigits[bits & 15];
        }
    }
    return out;
}

}  // namespace quill
