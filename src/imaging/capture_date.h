#pragma once

#include <string>
#include <string_view>

#include "platform/locale.h"
#include "support/date_time.h"

namespace quill {

// Applies a capture date pattern to a moment: "yyyy" year, "mm" month, "mmm"/"mmmm" the
// locale's short/long month name, "dd" day, "hh" hour (12-hour clock, 0 shown as 12, when
// the pattern holds "ampm"), "nn" minutes, "ss" seconds, "zzz" milliseconds, "ampm" the
// locale's designator, "/" and ":" the locale's date and time separators; every other
// character stands for itself.
std::string FormatCaptureDate(std::string_view pattern, const LocalDateTime& t,
                              const Locale& locale);

// The locale's short date, " - ", and its long time, with ":" turned into "." and "/" into
// "-" so that the text can stand in a file name.
std::string FormatRegionalCaptureDate(const LocalDateTime& t, const Locale& locale);

}  // namespace quill
