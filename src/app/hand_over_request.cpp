#include "app/hand_over_request.h"

#include <sys/stat.h>

namespace quill {

bool IsExistingFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<int> ServiceIndexForWord(std::string_view word) {
    if (word == "imgur") {
        return 0;
    }
    if (word == "imageshack") {
        return 1;
    }
    return std::nullopt;
}

HandOverRequest ParseCommandLine(const std::vector<std::string>& args, const FileTest& isFile) {
    HandOverRequest request;
    for (const std::string& arg : args) {
        if (arg.empty()) {
            continue;
        }
        std::string path = arg.front() == '"' ? arg.substr(1) : arg;
        if (!path.empty() && path.back() == '"') {
            path.pop_back();
        }
        if (isFile(path)) {
            request.files.push_back(path);
        }
    }
    if (!args.empty()) {
        request.serviceIndex = ServiceIndexForWord(args.back());
    }
    return request;
}

HandOverRequest ParseHandOverPayload(std::u16string_view payload, const FileTest& isFile) {
    HandOverRequest request;
    std::u16string rest(payload.substr(0, payload.find(u'\0')));
    while (!rest.empty()) {
        const size_t quote = rest.find(u'"');
        if (quote == std::u16string::npos) {
            if (rest.front() == u' ') {
                rest.erase(0, 1);
            }
            if (auto index = ServiceIndexForWord(Utf16ToUtf8(rest))) {
                request.serviceIndex = index;
            }
            rest.clear();
            continue;
        }
        rest.erase(0, quote + 1);
        const size_t next = rest.find(u'"');
        const std::u16string candidate =
            next == std::u16string::npos ? std::u16string() : rest.substr(0, next);
        const std::string path = Utf16ToUtf8(candidate);
        if (isFile(path)) {
            request.files.push_back(path);
        }
        if (!rest.empty()) {
            rest.erase(0, 1);
        }
    }
    return request;
}

std::u16string BuildHandOverPayload(const std::vector<std::string>& paths,
                                    const std::string& serviceWord) {
    std::u16string payload;
    for (const std::string& path : paths) {
        if (!payload.empty()) {
            payload += u' ';
        }
        payload += u'"' + Utf8ToUtf16(path) + u'"';
    }
    if (!serviceWord.empty()) {
        payload += u' ' + Utf8ToUtf16(serviceWord);
    }
    return payload;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 0;
        bool valid = length != 0 && i + length <= text.size();
        if (valid) {
            cp = length == 1 ? lead : lead & (0x7F >> length);
            for (size_t k = 1; k < length; ++k) {
                const auto c = static_cast<unsigned char>(text[i + k]);
                valid = valid && (c & 0xC0) == 0x80;
                cp = (cp << 6) | (c & 0x3F);
            }
        }
        if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            cp = 0xFFFD;
            length = 1;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace quill
