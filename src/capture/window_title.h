#pragma once

#include <string>
#include <string_view>

namespace quill {

// Longest window title a capture takes, in UTF-16 code units.
inline constexpr size_t kMaxWindowTitle = 254;

// The first `kMaxWindowTitle` UTF-16 code units of a UTF-8 title; a character that would
// be split in two is left out whole.
std::string CutWindowTitle(std::string_view title);

}  // namespace quill
