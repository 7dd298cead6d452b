#pragma once

#include <optional>
#include <string>

#include "support/date_time.h"

namespace quill {

// The user's regional formats.
class Locale {
public:
    virtual ~Locale() = default;
    // First character of the decimal separator; nothing when it cannot be read.
    virtual std::optional<std::string> DecimalSeparator() const = 0;
    virtual std::string ShortDate(const LocalDateTime& t) const = 0;
    virtual std::string LongTime(const LocalDateTime& t) const = 0;
    virtual std::string DateSeparator() const = 0;
    virtual std::string TimeSeparator() const = 0;
    virtual std::string ShortMonthName(int month) const = 0;  // month 1..12
    virtual std::string LongMonthName(int month) const = 0;
    virtual std::string AmDesignator() const = 0;
    virtual std::string PmDesignator() const = 0;
};

}  // namespace quill
