/*
 * The unmangled, default-visible entry point named by kLocaleModuleEntry; the caller owns the
 * result.
 */
#include "platform/qt/locale_module.h"

#include "platform/qt/qt_locale.h"

extern "C" __attribute__((visibility("default"))) quill::Locale* quill_new_system_locale() {
    return new quill::QtLocale();
}
