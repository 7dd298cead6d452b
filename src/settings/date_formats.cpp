#include "settings/date_formats.h"

namespace quill {

namespace {
struct StyleRow {
    const char* style;
    const char* numeric;
    const char* longMonth;
    const char* shortMonth;
};

constexpr StyleRow kStyles[] = {
    {"Japanese", "yyyy#mm#dd - hh.nn.ss", "yyyy#mmmm#dd - hh.nn.ss", "yyyy#mmm#dd - hh.nn.ss"},
    {"European", "dd#mm#yyyy - hh.nn.ss", "dd#mmmm#yyyy - hh.nn.ss", "dd#mmm#yyyy - hh.nn.ss"},
    {"American", "mm#dd#yyyy - hh.nn.ss", "mmmm#dd#yyyy - hh.nn.ss", "mmm#dd#yyyy - hh.nn.ss"},
};

// The first character (UTF-8 sequence) of the separator text; "-" when it is empty.
std::string FirstCharacter(const std::string& text) {
    if (text.empty()) {
        return "-";
    }
    size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return text.substr(0, length);
}

const StyleRow* SelectedStyle(const OptionValues& options) {
    if (options.Flag("Regional")) {
        return nullptr;
    }
    for (const StyleRow& row : kStyles) {
        if (options.Flag(row.style)) {
            return &row;
        }
    }
    return nullptr;
}
}  // namespace

void ProcessDateFormats(const OptionValues& options, std::string& captureDatePattern) {
    const StyleRow* row = SelectedStyle(options);
    if (row == nullptr) {
        return;
    }
    const std::string separator = FirstCharacter(options.Text("DateSeparator"));

    std::string pattern = row->numeric;
    if (options.Flag("OptUseAlpha")) {
        pattern = options.Flag("OptUseAlphaShort") ? row->shortMonth : row->longMonth;
    }
    if (options.Flag("OptUseMs")) {
        pattern += ".zzz";
    }
    if (options.Flag("OptUseAMPM")) {
        pattern += " ampm";
    }
    std::string result;
    for (char c : pattern) {
        if (c == '#') {
            result += separator;
        } else {
            result += c;
        }
    }
    captureDatePattern = result;
}

}  // namespace quill
