/*
 * Tests how capture dates are written from a pattern and how CaptureNamer builds a capture's file
 * name from a window label, an extension and CaptureNamingOptions. Each namer gets the fake
 * locale, an app-data folder under the fixture's data home and a clock that always returns
 * kMoment, so every date in an expected name is fixed. The table tests call BuildCaptureName on a
 * fresh namer, which is why their counters start at 00001. The fixture tests cover the counter
 * shared across calls, the placeholder reserved when both naming options are off, the cutting of
 * long titles, and names that would be "." or "..".
 */
#include "imaging/capture_naming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/case_name.h"
#include "fixtures/user_dirs.h"
#include "imaging/capture_date.h"
#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// 13 March 2011, 14:05:09.123: with "ampm" the hour 14 becomes "02 ... PM", and "mmm"/"mmmm" give
// "Mar"/"March".
const LocalDateTime kMoment{2011, 3, 13, 14, 5, 9, 123};

TEST(FormatCaptureDate, AppliesThePatternLanguage) {
    fake::FakeLocale locale;
    struct Case {
        const char* pattern;
        LocalDateTime t;
        const char* text;
    };
    // Midnight gives "12 AM" and noon gives "12 PM", not 00 or 0; "zzz" pads milliseconds to three
    // digits, so 7 becomes "007".
    for (const Case& c : {
             Case{"yyyy-mm-dd - hh.nn.ss", kMoment, "2011-03-13 - 14.05.09"},
             Case{"dd.mm.yyyy - hh.nn.ss.zzz",
                  {2006, 8, 14, 16, 20, 5, 123},
                  "14.08.2006 - 16.20.05.123"},
             Case{"dd.mmm.yyyy - hh.nn.ss", kMoment, "13.Mar.2011 - 14.05.09"},
             Case{"mmmm-dd-yyyy - hh.nn.ss", kMoment, "March-13-2011 - 14.05.09"},
             Case{"yyyy-mm-dd - hh.nn.ss ampm", kMoment, "2011-03-13 - 02.05.09 PM"},
             Case{"hh.nn ampm", {2011, 1, 1, 0, 7, 0, 0}, "12.07 AM"},
             Case{"hh.nn ampm", {2011, 1, 1, 12, 7, 0, 0}, "12.07 PM"},
             Case{"yyyy/mm/dd hh:nn", kMoment, "2011/03/13 14:05"},
             Case{"zzz", {2011, 1, 1, 0, 0, 0, 7}, "007"},
         }) {
        // The pattern is streamed so that a failure names its case.
        EXPECT_EQ(FormatCaptureDate(c.pattern, c.t, locale), c.text) << c.pattern;
    }
    // A "/" in the pattern becomes the locale's date separator: with the fake locale's default it
    // stays "/" ("2011/03/13 14:05" above), and with "." the pattern "dd/mm" gives "13.03".
    locale.dateSeparator = ".";
    EXPECT_EQ(FormatCaptureDate("dd/mm", kMoment, locale), "13.03");
}

TEST(FormatRegionalCaptureDate, MakesTheLocaleFormsFileSafe) {
    fake::FakeLocale locale;
    // The result holds no "/" or ":", so it can be used as part of a file name.
    EXPECT_EQ(FormatRegionalCaptureDate(kMoment, locale), "3-13-2011 - 2.05.09 PM");
}

struct NameCase {
    const char* name;
    CaptureNamingOptions options;
    std::string label;
    std::string expected;
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

// appNaming puts the label in the name and dateNaming puts the date there; when date naming is
// off, a five-digit counter is appended instead ("Capture - 00001").
CaptureNamingOptions Options(bool app, bool date, std::string pattern = "yyyy-mm-dd - hh.nn.ss") {
    CaptureNamingOptions o;
    o.appNaming = app;
    o.dateNaming = date;
    o.captureDatePattern = std::move(pattern);
    return o;
}

// The other fields keep their defaults, which name with both the date and the label, as the
// "Regional" case shows.
CaptureNamingOptions Regional() {
    CaptureNamingOptions o;
    o.regional = true;
    return o;
}

// Label and counter without a date. removeExt strips video extensions anywhere in the label and in
// any case ("my.movies.txt" gives "myies.txt"). mpcFix drops the first " - Media Player Classic"
// only when text precedes it.
CaptureNamingOptions Plain(bool removeExt, bool mpcFix) {
    CaptureNamingOptions o = Options(true, false);
    o.removeExt = removeExt;
    o.mpcFix = mpcFix;
    return o;
}

class BuildCaptureName : public testing::UserDirsTest,
                         public ::testing::WithParamInterface<NameCase> {};

TEST_P(BuildCaptureName, MakesTheName) {
    const NameCase& c = GetParam();
    fake::FakeLocale locale;
    // Each parameter gets its own namer, so no counter carries over between cases.
    CaptureNamer namer(locale, dirs_.dataHome() + "/Quillet Uploader/", [] { return kMoment; });
    EXPECT_EQ(namer.BuildCaptureName(c.label, ".bmp", c.options), c.expected);
}

// The date and the label are joined by " ~ ". Characters not allowed in file names are removed,
// not replaced, so "C:\Docs\report.txt" becomes "CDocsreport.txt". The player suffix and ".avi"
// are both removed under the defaults.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildCaptureName,
    ::testing::Values(
        NameCase{"Defaults", Options(true, true), "Capture", "2011-03-13 - 14.05.09 ~ Capture.bmp"},
        NameCase{"DefaultsPlayerTitle", Options(true, true), "movie.avi - Media Player Classic",
                 "2011-03-13 - 14.05.09 ~ movie.bmp"},
        NameCase{"DefaultsWindowsPath", Options(true, true), "C:\\Docs\\report.txt - Notepad",
                 "2011-03-13 - 14.05.09 ~ CDocsreport.txt - Notepad.bmp"},
        NameCase{"Milliseconds", Options(true, true, "yyyy-mm-dd - hh.nn.ss.zzz"), "Clipboard",
                 "2011-03-13 - 14.05.09.123 ~ Clipboard.bmp"},
        NameCase{"EuropeanShortMonth", Options(true, true, "dd.mmm.yyyy - hh.nn.ss"), "Capture",
                 "13.Mar.2011 - 14.05.09 ~ Capture.bmp"},
        NameCase{"Regional", Regional(), "Capture", "3-13-2011 - 2.05.09 PM ~ Capture.bmp"},
        NameCase{"DateOnly", Options(false, true), "My Window", "2011-03-13 - 14.05.09.bmp"},
        NameCase{"CounterFirst", Options(true, false), "Capture", "Capture - 00001.bmp"},
        NameCase{"EmptyTitleWithDate", Options(true, true), "", "2011-03-13 - 14.05.09 ~ .bmp"},
        NameCase{"EmptyTitleCounter", Options(true, false), "", " - 00001.bmp"},
        NameCase{"PlayerSuffixAloneKept", Plain(true, true), " - Media Player Classic",
                 " - Media Player Classic - 00001.bmp"},
        NameCase{"PlayerSuffixFirstOnly", Plain(true, true),
                 "a - Media Player Classic - Media Player Classic",
                 "a - Media Player Classic - 00001.bmp"},
        NameCase{"PlayerSuffixKeptWithoutFix", Plain(true, false), "x - Media Player Classic",
                 "x - Media Player Classic - 00001.bmp"},
        NameCase{"VideoExtensionsAnyCase", Plain(true, true), "a.AVI.avi", "a - 00001.bmp"},
        NameCase{"VideoExtensionsInsideWords", Plain(true, true), "my.movies.txt",
                 "myies.txt - 00001.bmp"},
        NameCase{"VideoExtensionsKeptWithoutOption", Plain(false, true), "a.AVI",
                 "a.AVI - 00001.bmp"},
        NameCase{"RemovedCharacters", Plain(true, true), "a\\b/c:d*e?f\"g<h>i|j",
                 "abcdefghij - 00001.bmp"},
        // A pattern whose separator is "/" would otherwise name a sub-folder.
        NameCase{"SlashNeverInName", Options(false, true, "yyyy/mm/dd"), "x", "20110313.bmp"}),
    testing::CaseName());

using CaptureNamerTest = testing::UserDirsTest;

// The counter lives in the namer and rises with each counter-named capture. Names already taken in
// the app-data "Captures" folder are skipped, even though MakeCaptureFileName returns paths in
// TempFolder().
TEST_F(CaptureNamerTest, CounterGrowsAcrossCapturesAndSkipsNamesInDefaultCapturesFolder) {
    fake::FakeLocale locale;
    const std::string appData = dirs_.dataHome() + "/Quillet Uploader/";
    fs::create_directories(appData + "Captures");
    std::ofstream(appData + "Captures/My Window - 00002.bmp") << "x";
    CaptureNamer namer(locale, appData, [] { return kMoment; });
    const CaptureNamingOptions counter = Options(true, false);
    // The first call takes 00001. The next takes 00003, because "My Window - 00002.bmp" already
    // exists in Captures, and the counter is left at 3.
    EXPECT_EQ(namer.MakeCaptureFileName("Capture", ".bmp", counter),
              TempFolder() + "Capture - 00001.bmp");
    EXPECT_EQ(namer.BuildCaptureName("My Window", ".bmp", counter), "My Window - 00003.bmp");
    EXPECT_EQ(namer.CaptureCounter(), 3);
    // Date names do not use the counter; two captures in one second share a name.
    EXPECT_EQ(namer.BuildCaptureName("A", ".bmp", Options(true, true)),
              namer.BuildCaptureName("A", ".bmp", Options(true, true)));
    EXPECT_EQ(namer.CaptureCounter(), 3);
}

// With neither label nor date, a unique temporary name is made. A placeholder file reserves it
// until CaptureWritten removes the placeholder.
TEST_F(CaptureNamerTest, BothOptionsOffReserveAUniqueNameUntilWritten) {
    fake::FakeLocale locale;
    CaptureNamer namer(locale, dirs_.dataHome() + "/", [] { return kMoment; });
    const std::string a = namer.MakeCaptureFileName("Clip:board", ".bmp", Options(false, false));
    const std::string b = namer.MakeCaptureFileName("Clip:board", ".bmp", Options(false, false));
    // The first call's placeholder is already on disk, so the second call cannot get the same
    // name.
    EXPECT_NE(a, b);
    const std::string folder = TempFolder();
    ASSERT_EQ(a.rfind(folder + "Clipboard__tmp", 0), 0u) << a;
    ASSERT_TRUE(a.ends_with(".tmp.bmp")) << a;
    // a is folder + "Clipboard__tmp" + X + ".tmp.bmp". Skipping 11 bytes drops "Clipboard__", and
    // the length keeps "tmp" + X + ".tmp", since 22+|X| bytes minus 15 leaves 7+|X|. So the
    // placeholder is folder + "tmp" + X + ".tmp".
    const std::string placeholder =
        folder + a.substr(folder.size() + 11, a.size() - folder.size() - 15);
    EXPECT_TRUE(fs::exists(placeholder)) << placeholder;
    // Only the placeholder exists; the capture's own path is reserved but not created.
    EXPECT_FALSE(fs::exists(a));

    std::ofstream(a) << "capture";
    namer.CaptureWritten(a);
    EXPECT_FALSE(fs::exists(placeholder));
    EXPECT_TRUE(fs::exists(a));
}

// 200 two-byte "é" make a 400-byte title. The name is cut to at most 255 bytes and still ends in
// ".bmp". Cutting only between whole characters can leave it one byte short, hence the 254 lower
// bound.
TEST_F(CaptureNamerTest, LongTitlesAreCutToTheFileSystemLimitOnACharacterBoundary) {
    fake::FakeLocale locale;
    CaptureNamer namer(locale, dirs_.dataHome() + "/", [] { return kMoment; });
    std::string title;
    for (int i = 0; i < 200; ++i) {
        title += "\xC3\xA9";  // two bytes each
    }
    const std::string name = namer.BuildCaptureName(title, ".bmp", Options(true, true));
    EXPECT_LE(name.size(), 255u);
    EXPECT_GE(name.size(), 254u);
    EXPECT_TRUE(name.ends_with("\xC3\xA9.bmp")) << "no half character before the extension";
    // The temporary path's file name is also kept within the limit, and the file can actually be
    // created.
    const std::string path = namer.MakeCaptureFileName(title, ".bmp", Options(false, false));
    EXPECT_LE(fs::path(path).filename().string().size(), 255u);
    std::ofstream(path) << "x";
    EXPECT_TRUE(fs::exists(path));
}

// A label of "." is harmless once " - 00001" follows it. A date-only name that would be "." or
// ".." gets a leading "_" instead.
TEST_F(CaptureNamerTest, NameIsNeverDotOrDotDot) {
    fake::FakeLocale locale;
    CaptureNamer namer(locale, dirs_.dataHome() + "/", [] { return kMoment; });
    EXPECT_EQ(namer.BuildCaptureName(".", "", Options(true, false)), ". - 00001");
    CaptureNamingOptions dateOnly = Options(false, true, ".");
    EXPECT_EQ(namer.BuildCaptureName("x", "", dateOnly), "_.");
    dateOnly.captureDatePattern = "..";
    EXPECT_EQ(namer.BuildCaptureName("x", "", dateOnly), "_..");
}

}  // namespace
}  // namespace quill
