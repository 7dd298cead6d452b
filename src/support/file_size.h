#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

// "512 Bytes", "1.50 KB", "1023.99 KB", "1.00 MB", "1.00 GB": two decimals cut, not
// rounded, with `decimalSeparator` (the locale's, read once by the caller; "," when it
// cannot be read). No digit grouping.
std::string FormatFileSize(uint64_t bytes, std::string_view decimalSeparator);

// Size of the file at `path`; -1 when it cannot be read.
int64_t FileSize64(const std::string& path);

}  // namespace quill
