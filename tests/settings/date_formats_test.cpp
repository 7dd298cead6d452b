/*
 * Table-driven check of ProcessDateFormats, which builds the date pattern for capture file names
 * from the date options. Each case picks a date style by name, a separator and four flags, and
 * gives the pattern expected after the call. The pattern starts as "previous", so a style that
 * builds no pattern can be seen to leave it unchanged.
 */
#include "settings/date_formats.h"

#include <gtest/gtest.h>

#include <ostream>

#include "fixtures/case_name.h"
#include "settings/option_values.h"

namespace quill {
namespace {

// style names the radio option that is set to true; alpha, alphaShort, ms and ampm go straight
// into the matching SettingsOptions fields.
struct PatternCase {
    std::string name;
    std::string style;
    std::string separator;
    bool alpha;
    bool alphaShort;
    bool ms;
    bool ampm;
    std::string expected;
};

// Lets gtest print a case by its name alone instead of dumping every field.
void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.name;
}

class DatePatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(DatePatternTest, ComputesPattern) {
    const PatternCase& c = GetParam();
    OptionValues values(SettingsSchema());
    values.SetFlag(c.style, true);  // through the stored values: the radio group clears
    // The options are taken from the values first and the separator and flags are then overwritten
    // directly, so only the style goes through OptionValues.
    SettingsOptions options = SettingsOptionsFrom(values);
    options.DateSeparator = c.separator;
    options.OptUseAlpha = c.alpha;
    options.OptUseAlphaShort = c.alphaShort;
    options.OptUseMs = c.ms;
    options.OptUseAMPM = c.ampm;
    std::string pattern = "previous";
    ProcessDateFormats(options, pattern);
    EXPECT_EQ(pattern, c.expected);
}

// Rules the table fixes: an empty separator falls back to "-"; only the first character of a
// longer one is used, but a two-byte UTF-8 character counts as one character; alpha selects month
// names, mmmm unless alphaShort shortens them to mmm; alphaShort alone stays numeric; ms appends
// ".zzz" and ampm " ampm"; Regional leaves the pattern as it was. The UTF-8 literal is split
// before "dd" because the hex escape would otherwise absorb the following d characters.
INSTANTIATE_TEST_SUITE_P(
    Table, DatePatternTest,
    ::testing::Values(PatternCase{"Defaults", "Japanese", "-", false, true, false, false,
                                  "yyyy-mm-dd - hh.nn.ss"},
                      PatternCase{"EmptySeparatorIsDash", "Japanese", "", false, true, false, false,
                                  "yyyy-mm-dd - hh.nn.ss"},
                      PatternCase{"HashSeparatorReplacedOnce", "Japanese", "#", false, true, false,
                                  false, "yyyy#mm#dd - hh.nn.ss"},
                      PatternCase{"OnlyFirstCharacterUsed", "Japanese", "_x", false, true, false,
                                  false, "yyyy_mm_dd - hh.nn.ss"},
                      PatternCase{"MultiByteSeparatorKeptWhole", "Japanese", "\xC2\xB7", false,
                                  true, false, false,
                                  "yyyy\xC2\xB7mm\xC2\xB7"
                                  "dd - hh.nn.ss"},
                      PatternCase{"JapaneseLongMonths", "Japanese", "-", true, false, false, false,
                                  "yyyy-mmmm-dd - hh.nn.ss"},
                      PatternCase{"JapaneseShortMonths", "Japanese", "-", true, true, false, false,
                                  "yyyy-mmm-dd - hh.nn.ss"},
                      PatternCase{"ShortWithoutAlphaIsNumeric", "American", "-", false, true, false,
                                  false, "mm-dd-yyyy - hh.nn.ss"},
                      PatternCase{"EuropeanDotMs", "European", ".", false, true, true, false,
                                  "dd.mm.yyyy - hh.nn.ss.zzz"},
                      PatternCase{"EuropeanLongMonths", "European", "-", true, false, false, false,
                                  "dd-mmmm-yyyy - hh.nn.ss"},
                      PatternCase{"AmericanShortMsAmPm", "American", "/", true, true, true, true,
                                  "mmm/dd/yyyy - hh.nn.ss.zzz ampm"},
                      PatternCase{"AmericanLongAmPm", "American", ":", true, false, false, true,
                                  "mmmm:dd:yyyy - hh.nn.ss ampm"},
                      PatternCase{"RegionalKeepsPrevious", "Regional", ".", true, true, true, true,
                                  "previous"}),
    testing::CaseName());

}  // namespace
}  // namespace quill
