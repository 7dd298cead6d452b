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

// One pass: characters are copied to the output, and whenever the output ends with `t`
// those characters are dropped again. At that moment the output holds no other
// occurrence, so this is the first occurrence of the whole remaining text, and deleting
// it is what deleting first occurrences one by one would do.
void RemoveAllText(std::string& s, std::string_view t, bool ignoreCase) {
    if (FindText(s, t, ignoreCase) == std::string::npos) {
        return;
    }
    const std::string pattern = ignoreCase ? AsciiLower(t) : std::string(t);
    auto fold = [ignoreCase](char c) {
        return ignoreCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    auto endsWithPattern = [&](const std::string& out) {
        for (size_t i = 1; i <= pattern.size(); ++i) {
            if (fold(out[out.size() - i]) != pattern[pattern.size() - i]) {
                return false;
            }
        }
        return true;
    };
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        out += c;
        if (out.size() >= pattern.size() && fold(c) == pattern.back() && endsWithPattern(out)) {
            out.resize(out.size() - pattern.size());
        }
    }
    s = std::move(out);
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
