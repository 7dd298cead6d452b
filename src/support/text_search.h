#pragma once

#include <string>
#include <string_view>

namespace quill {

// Folds ASCII A-Z to a-z; every other byte (UTF-8 sequences included) stays as it is.
std::string AsciiLower(std::string_view s);

// Position of `needle` in `haystack`, comparing ASCII letters without case when asked.
// An empty needle is never found.
size_t FindText(std::string_view haystack, std::string_view needle, bool ignoreCase = false);

inline bool ContainsText(std::string_view haystack, std::string_view needle,
                         bool ignoreCase = false) {
    return FindText(haystack, needle, ignoreCase) != std::string_view::npos;
}

// If `s` contains `t`, deletes from the start of `s` through the end of the first `t`.
void DeleteThrough(std::string_view t, std::string& s, bool ignoreCase = false);

// Deletes occurrences of `t` from `s` until none is left, including occurrences that
// earlier deletions joined together.
void RemoveAllText(std::string& s, std::string_view t, bool ignoreCase = false);

// Parses a whole string as a signed decimal integer: an optional sign and at least one
// digit, nothing else. Returns false for anything else, overflow included.
bool ParseWholeInt64(std::string_view s, long long& value);

}  // namespace quill
