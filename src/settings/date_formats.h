#pragma once

#include <string>

#include "settings/options.h"

namespace quill {

// Recomputes the capture-name date pattern from the naming options (the settings window's
// values): the selected date style with numeric, long or short month names, ".zzz" for
// milliseconds, " ampm" for a 12-hour clock, and every "#" replaced by the first character
// of DateSeparator ("-" when empty). With "Use Regional Settings" (or no style) selected the
// pattern keeps its previous value. Formatting a date with the pattern is done elsewhere.
void ProcessDateFormats(const SettingsOptions& options, std::string& captureDatePattern);

}  // namespace quill
