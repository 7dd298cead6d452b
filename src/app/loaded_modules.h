#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/module_load.h"
#include "platform/locale.h"
#include "upload/http_transport.h"

namespace quill {

// HTTP transports from the HTTP module (upload/http_module.h), loaded by Load or the
// first MakeTransport; the load makes the first transport (libcurl's global set-up).
class LoadedHttpTransports : public HttpTransportMaker {
public:
    explicit LoadedHttpTransports(const std::string& modulePath);
    void Load() { load_.Load(); }
    // Throws HttpError when the module could not be loaded.
    std::unique_ptr<HttpTransport> MakeTransport() override;

private:
    std::unique_ptr<HttpTransport> first_;
    ModuleLoad load_;
};

// The system's regional formats from the locale module (platform/qt/locale_module.h),
// loaded by Load or the first call. A module that could not be loaded makes each call throw
// QuillError.
class LoadedLocale : public Locale {
public:
    explicit LoadedLocale(const std::string& modulePath);
    void Load() { load_.Load(); }
    std::optional<std::string> DecimalSeparator() const override;
    std::string ShortDate(const LocalDateTime& t) const override;
    std::string LongTime(const LocalDateTime& t) const override;
    std::string DateSeparator() const override;
    std::string TimeSeparator() const override;
    std::string ShortMonthName(int month) const override;
    std::string LongMonthName(int month) const override;
    std::string AmDesignator() const override;
    std::string PmDesignator() const override;

private:
    const Locale& Loaded() const;

    std::unique_ptr<Locale> locale_;
    mutable ModuleLoad load_;
};

}  // namespace quill
