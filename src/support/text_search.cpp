#include "support/text_search.h"

#include <charconv>

namespace quill {

std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

size_t FindText(std::string_view haystack, std::string_view needle, bool ignoreCase) {
    if (needle.empty()) {
        return std::string_view::npos;
    }
    if (!ignoreCase) {
        return haystack.find(needle);
    }
    // ASCII folding keeps byte lengths, so positions in the folded copy are positions in s.
    return AsciiLower(haystack).find(AsciiLower(needle));
}

void DeleteThrough(std::string_view t, std::string& s, bool ignoreCase) {
    size_t pos = FindText(s, t, ignoreCase);
    if (pos != std::string::npos) {
        s.erase(0, pos + t.size());
    }
}

void RemoveAllText(std::string& s, std::string_view t, bool ignoreCase) {
    for (size_t pos = FindText(s, t, ignoreCase); pos != std::string::npos;
         pos = FindText(s, t, ignoreCase)) {
        s.erase(pos, t.size());
    }
}

bool ParseWholeInt64(std::string_view s, long long& value) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') {
            return false;
        }
    }
    if (s.empty()) {
        return false;
    }
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace quill
