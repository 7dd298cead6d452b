#include "imaging/file_name_rules.h"

#include <algorithm>
#include <cctype>

namespace quill {

void RemoveChars(std::string& text, std::string_view chars) {
    for (char c : chars) {
        std::erase(text, c);
    }
}

void RemoveAllNoCase(std::string& text, std::string_view word) {
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    for (;;) {
        auto it =
            std::search(text.begin(), text.end(), word.begin(), word.end(), [&](char a, char b) {
                return lower(static_cast<unsigned char>(a)) == lower(static_cast<unsigned char>(b));
            });
        if (it == text.end()) {
            return;
        }
        text.erase(it, it + static_cast<std::ptrdiff_t>(word.size()));
    }
}

size_t Utf8Length(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void CutUtf8(std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return;
    }
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
}

std::string SafeFileName(std::string base, const std::string& suffix) {
    constexpr size_t kMaxName = 255;
    RemoveChars(base, std::string_view("/\0", 2));
    CutUtf8(base, suffix.size() < kMaxName ? kMaxName - suffix.size() : 0);
    std::string name = base + suffix;
    if (name.empty() || name == "." || name == "..") {
        name = "_" + name;
    }
    return name;
}

}  // namespace quill
