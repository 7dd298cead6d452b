/*
 * Adapts the two dynamically loaded modules to the interfaces the rest of the program uses. Each
 * class owns a ModuleLoad whose prepare step calls the module's entry function once and keeps the
 * object it returns. LoadedHttpTransports hands that first transport out on the first
 * MakeTransport and builds fresh ones afterwards. LoadedLocale forwards every Locale call to its
 * single locale object, loading the module on demand when Load was not called earlier.
 */
#include "app/loaded_modules.h"

#include "platform/qt/locale_module.h"
#include "upload/http_error.h"
#include "upload/http_module.h"

namespace quill {

LoadedHttpTransports::LoadedHttpTransports(const std::string& modulePath)
    : load_(modulePath, kHttpModuleEntry,
            [this](void* entry) { first_.reset(reinterpret_cast<HttpModuleEntry>(entry)()); }) {}

std::unique_ptr<HttpTransport> LoadedHttpTransports::MakeTransport() {
    void* entry = nullptr;
    try {
        // A failed load surfaces as QuillError; rethrowing it as HttpError lets upload code treat
        // it like any other transport failure.
        entry = load_.Entry();
    } catch (const QuillError& e) {
        throw HttpError(e.what());
    }
    // Entry() has returned, so the prepare step succeeded and filled first_; moving it out leaves
    // it empty, so each later call builds a new transport.
    if (first_) {
        return std::move(first_);
    }
    return std::unique_ptr<HttpTransport>(reinterpret_cast<HttpModuleEntry>(entry)());
}

LoadedLocale::LoadedLocale(const std::string& modulePath)
    : load_(modulePath, kLocaleModuleEntry,
            [this](void* entry) { locale_.reset(reinterpret_cast<LocaleModuleEntry>(entry)()); }) {}

const Locale& LoadedLocale::Loaded() const {
    // Throws when the load failed; otherwise the prepare step has set locale_, so the dereference
    // below has an object.
    load_.Entry();
    return *locale_;
}

std::optional<std::string> LoadedLocale::DecimalSeparator() const {
    return Loaded().DecimalSeparator();
}
std::string LoadedLocale::ShortDate(const LocalDateTime& t) const {
    return Loaded().ShortDate(t);
}
std::string LoadedLocale::LongTime(const LocalDateTime& t) const {
    return Loaded().LongTime(t);
}
std::string LoadedLocale::DateSeparator() const {
    return Loaded().DateSeparator();
}
std::string LoadedLocale::TimeSeparator() const {
    return Loaded().TimeSeparator();
}
std::string LoadedLocale::ShortMonthName(int month) const {
    return Loaded().ShortMonthName(month);
}
std::string LoadedLocale::LongMonthName(int month) const {
    return Loaded().LongMonthName(month);
}
std::string LoadedLocale::AmDesignator() const {
    return Loaded().AmDesignator();
}
std::string LoadedLocale::PmDesignator() const {
    return Loaded().PmDesignator();
}

}  // namespace quill
