#pragma once

#include "platform/locale.h"

// QtLocale as a module of its own (QtCore and ICU), for a program that formats dates and
// numbers only after its first work is done. Its one entry point makes the system locale,
// owned by the caller.
namespace quill {

inline constexpr const char* kLocaleModuleFile = "quill-uploader-locale.so";
inline constexpr const char* kLocaleModuleEntry = "quill_new_system_locale";
using LocaleModuleEntry = Locale* (*)();

}  // namespace quill
