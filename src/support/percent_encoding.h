#pragma once

#include <string>
#include <string_view>

namespace quill {

// Percent-encoding of bytes: ASCII letters, digits, "-._~" and the characters of `alsoKept`
// stay as they are; every other byte becomes %XX with upper-case hex digits (so UTF-8 text
// is encoded byte by byte). "a b/é" is "a%20b%2F%C3%A9", or "a%20b/%C3%A9" keeping "/".
std::string PercentEncode(std::string_view bytes, std::string_view alsoKept = {});

}  // namespace quill
