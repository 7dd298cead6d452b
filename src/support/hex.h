#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

enum class HexCase { Lower, Upper };

// Two hex digits for `byte`, high digit first, appended to `out`.
void AppendHexByte(std::string& out, unsigned char byte, HexCase letters);

// Every byte of `bytes` as two hex digits: "\x01\xAB" is "01ab" (or "01AB").
std::string HexText(std::string_view bytes, HexCase letters = HexCase::Lower);

// The value of a hex digit of either case; -1 for any other character.
int HexDigitValue(char c);

// Whether `text` consists of lower-case hex digits only (true for an empty text).
bool IsLowerHex(std::string_view text);

// `digits` random lower-case hex digits from the system's random source, for names and
// markers that must not be guessed or collide.
std::string RandomHex(size_t digits);

}  // namespace quill
