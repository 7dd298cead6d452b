/*
 * Builds the capture-name date pattern from the settings. It picks one of three style rows,
 * chooses the numeric, long-month or short-month template, appends the milliseconds and AM/PM
 * parts, then puts the separator in place of each "#". Member pointers let the table name the
 * boolean option that selects each row.
 */
#include "settings/date_formats.h"

namespace quill {

namespace {
struct StyleRow {
    bool SettingsOptions::*style;
    const char* numeric;
    const char* longMonth;
    const char* shortMonth;
};

// Row order sets precedence: when several style flags are on, Japanese wins over European, and
// European over American.
constexpr StyleRow kStyles[] = {
    {&SettingsOptions::Japanese, "yyyy#mm#dd - hh.nn.ss", "yyyy#mmmm#dd - hh.nn.ss",
     "yyyy#mmm#dd - hh.nn.ss"},
    {&SettingsOptions::European, "dd#mm#yyyy - hh.nn.ss", "dd#mmmm#yyyy - hh.nn.ss",
     "dd#mmm#yyyy - hh.nn.ss"},
    {&SettingsOptions::American, "mm#dd#yyyy - hh.nn.ss", "mmmm#dd#yyyy - hh.nn.ss",
     "mmm#dd#yyyy - hh.nn.ss"},
};

// The first character (UTF-8 sequence) of the separator text; "-" when it is empty.
std::string FirstCharacter(const std::string& text) {
    if (text.empty()) {
        return "-";
    }
    size_t length = 1;
    // UTF-8 continuation bytes have 10 as their top two bits, so the loop keeps the lead byte and
    // every continuation byte after it. "./" gives ".", and a multi-byte dash is kept whole.
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return text.substr(0, length);
}

const StyleRow* SelectedStyle(const SettingsOptions& options) {
    // Regional settings override any style flag and leave the pattern unchanged.
    if (options.Regional) {
        return nullptr;
    }
    for (const StyleRow& row : kStyles) {
        if (options.*row.style) {
            return &row;
        }
    }
    return nullptr;
}
}  // namespace

void ProcessDateFormats(const SettingsOptions& options, std::string& captureDatePattern) {
    const StyleRow* row = SelectedStyle(options);
    if (row == nullptr) {
        return;
    }
    const std::string separator = FirstCharacter(options.DateSeparator);

    std::string pattern = row->numeric;
    if (options.OptUseAlpha) {
        // The short-month choice counts only when OptUseAlpha is on.
        pattern = options.OptUseAlphaShort ? row->shortMonth : row->longMonth;
    }
    if (options.OptUseMs) {
        pattern += ".zzz";
    }
    if (options.OptUseAMPM) {
        pattern += " ampm";
    }
    // Example, European style with "/" and OptUseMs: "dd#mm#yyyy - hh.nn.ss.zzz" becomes
    // "dd/mm/yyyy - hh.nn.ss.zzz". Only "#" is replaced.
    std::string result;
    for (char c : pattern) {
        if (c == '#') {
            result += separator;
        } else {
            result += c;
        }
    }
    // The output is written only when a style row was selected.
    captureDatePattern = result;
}

}  // namespace quill
