/*
 * Checks that QtLocale's date and time text follows each locale, with a four-digit year, seconds
 * and no zone. It also checks the two format rewriters that produce this: TimeWithSecondsFormat
 * builds a time with seconds from a locale's short and long time formats, and FourDigitYearFormat
 * widens a two-digit year.
 */
#include "platform/qt/qt_locale.h"

#include <gtest/gtest.h>

#include "fixtures/case_name.h"

namespace quill {
namespace {

// One locale with the exact short-date and long-time text expected for the same fixed moment.
struct LocaleCase {
    const char* name;  // the locale
    const char* date;  // 16 December 2026
    const char* time;  // 17:05:09
};
// Lets gtest print a case as its locale name rather than as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.name;
}

class QtLocaleFormatsTest : public ::testing::TestWithParam<LocaleCase> {};

// The log's Date column and the rate-limit "Resets at" text are the short date, a space and
// the long time: a four-digit year, the seconds, and never a time-zone name.
TEST_P(QtLocaleFormatsTest, DateHasFourDigitYearAndTimeHasSecondsWithoutZone) {
    const LocaleCase& c = GetParam();
    const QtLocale locale{QLocale(QString::fromLatin1(c.name))};
    const LocalDateTime moment{2026, 12, 16, 17, 5, 9, 0};
    EXPECT_EQ(locale.ShortDate(moment), c.date);
    EXPECT_EQ(locale.LongTime(moment), c.time);
}

// testing::CaseName() names each instance, so a failure shows which locale it came from.
INSTANTIATE_TEST_SUITE_P(Locales, QtLocaleFormatsTest,
                         ::testing::Values(LocaleCase{"en_US", "12/16/2026", "5:05:09 PM"},
                                           LocaleCase{"de_DE", "16.12.2026", "17:05:09"},
                                           LocaleCase{"ja_JP", "2026/12/16", "17:05:09"},
                                           LocaleCase{"C", "16 Dec 2026", "17:05:09"},
                                           LocaleCase{"ko_KR", "2026. 12. 16.",
                                                      "\xEC\x98\xA4\xED\x9B\x84 5:05:09"},
                                           LocaleCase{"fi_FI", "16.12.2026", "17.05.09"}),
                         testing::CaseName());

// Quoted text is copied as written. Seconds are added after the minutes when the short form lacks
// them. A zone letter is dropped. When the short form has no minutes, the long form is used
// instead, without its zone.
TEST(TimeWithSecondsFormatTest, QuotedLettersStayAndAZoneIsDroppedFromTheLongForm) {
    auto time = [](const char* shortTime, const char* longTime) {
        return TimeWithSecondsFormat(QString::fromUtf8(shortTime), QString::fromUtf8(longTime))
            .toStdString();
    };
    EXPECT_EQ(time("H:mm 'm'", ""), "H:mm:ss 'm'");
    EXPECT_EQ(time("HH", "HH:mm:ss (t)"), "HH:mm:ss");
    EXPECT_EQ(time("t HH:mm", ""), "HH:mm:ss");
    EXPECT_EQ(time("h:mm:ss a", ""), "h:mm:ss a");
    // Only the unquoted yy becomes yyyy; the quoted 'yy' stays literal.
    EXPECT_EQ(FourDigitYearFormat(QStringLiteral("d.MM.yy 'yy'")).toStdString(), "d.MM.yyyy 'yy'");
}

}  // namespace
}  // namespace quill
