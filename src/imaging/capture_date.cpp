/*
 * Turns a moment into text for capture names, either through a token pattern or through the
 * locale's own short date and long time.
 */
#include "imaging/capture_date.h"

#include <cstdio>

namespace quill {

namespace {

std::string Digits(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

bool StartsWith(std::string_view text, size_t at, std::string_view token) {
    return text.substr(at, token.size()) == token;
}

}  // namespace

std::string FormatCaptureDate(std::string_view pattern, const LocalDateTime& t,
                              const Locale& locale) {
    // The 12-hour clock applies to every "hh" once "ampm" appears anywhere in the pattern, even
    // after it.
    const bool twelveHour = pattern.find("ampm") != std::string_view::npos;
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        auto take = [&](std::string_view token) {
            if (!StartsWith(pattern, i, token)) {
                return false;
            }
            i += token.size();
            return true;
        };
        // Tokens are tried longest first at each position, so "mmmm" wins over "mmm" and "mm".
        if (take("yyyy")) {
            out += Digits(t.year, 4);
        } else if (take("mmmm")) {
            out += locale.LongMonthName(t.month);
        } else if (take("mmm")) {
            out += locale.ShortMonthName(t.month);
        } else if (take("mm")) {
            out += Digits(t.month, 2);
        } else if (take("dd")) {
            out += Digits(t.day, 2);
        } else if (take("hh")) {
            // Both 0 and 12 show as 12, and hour 13 shows as 01.
            out += Digits(twelveHour ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour, 2);
        } else if (take("nn")) {
            out += Digits(t.minute, 2);
        } else if (take("ss")) {
            out += Digits(t.second, 2);
        } else if (take("zzz")) {
            out += Digits(t.millisecond, 3);
        } else if (take("ampm")) {
            out += t.hour < 12 ? locale.AmDesignator() : locale.PmDesignator();
        } else if (take("/")) {
            out += locale.DateSeparator();
        } else if (take(":")) {
            out += locale.TimeSeparator();
        } else {
            // Any other character is copied one byte at a time, so multi-byte UTF-8 text passes
            // through unchanged.
            out += pattern[i++];
        }
    }
    return out;
}

std::string FormatRegionalCaptureDate(const LocalDateTime& t, const Locale& locale) {
    // Separators inside the locale's own text are replaced too, so no ':' or '/' is left.
    std::string text = locale.ShortDate(t) + " - " + locale.LongTime(t);
    for (char& c : text) {
        if (c == ':') {
            c = '.';
        } else if (c == '/') {
            c = '-';
        }
    }
    return text;
}

}  // namespace quill
