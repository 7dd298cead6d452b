#pragma once

#include <QLocale>
#include <QString>

#include "platform/locale.h"

namespace quill {

// The user's regional formats from QLocale::system() (or a given locale). Dates carry a
// four-digit year and times their seconds, without a time-zone name, whatever the locale's
// own short and long forms say.
class QtLocale : public Locale {
public:
    QtLocale();
    explicit QtLocale(QLocale locale);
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
    QLocale locale_;
    QString dateFormat_;  // the short date, year widened to four digits
    QString timeFormat_;  // hours, minutes and seconds
};

// The locale's short date format with every year field widened to four digits.
QString FourDigitYearFormat(const QString& shortDate);

// A time format with hours, minutes and seconds and no time-zone name: the locale's short
// time with seconds added after the minutes (with the separator used before the minutes);
// the long form without its zone when the short one has no minutes.
QString TimeWithSecondsFormat(const QString& shortTime, const QString& longTime);

}  // namespace quill
