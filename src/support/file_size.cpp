/*
 * Formats byte counts for display and reads file sizes with stat. Each size is scaled to
 * hundredths of its unit by integer division, then Scaled splits off the last two digits as
 * decimals.
 */
#include "support/file_size.h"

#include <sys/stat.h>

namespace quill {

namespace {
std::string Scaled(uint64_t v, std::string_view separator, const char* unit) {
    std::string digits = std::to_string(v);
    return digits.substr(0, digits.size() - 2) + std::string(separator) +
           digits.substr(digits.size() - 2) + unit;
}
}  // namespace

std::string FormatFileSize(uint64_t bytes, std::string_view decimalSeparator) {
    constexpr uint64_t kKiB = 1024;
    if (bytes < kKiB) {
        return std::to_string(bytes) + " Bytes";
    }
    if (bytes < kKiB * kKiB) {
        // Example: 1536 bytes gives 153600 / 1024 = 150, shown as "1.50 KB".
        return Scaled(bytes * 100 / kKiB, decimalSeparator, " KB");
    }
    if (bytes < kKiB * kKiB * kKiB) {
        // Example: 1,572,864 bytes gives 1536 * 100 / 1024 = 150, shown as "1.50 MB".
        return Scaled(bytes / kKiB * 100 / kKiB, decimalSeparator, " MB");
    }
    return Scaled(bytes / kKiB / kKiB * 100 / kKiB, decimalSeparator, " GB");
}

int64_t FileSize64(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

}  // namespace quill
