/*
 * Loads the HTTP and locale modules from their built paths at run time and checks what the loaders
 * give. A transport loader reports why it cannot make a transport, the real HTTP module makes
 * working transports, and the loaded locale formats exactly like the one linked into the window
 * program.
 */
#include "app/loaded_modules.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/user_dirs.h"
#include "platform/qt/qt_locale.h"
#include "upload/http_error.h"

namespace quill {
namespace {

class LoadedModulesTest : public testing::UserDirsTest {};

TEST_F(LoadedModulesTest, AModuleThatCannotBeLoadedIsASendErrorSayingWhy) {
    const std::string notAModule = WriteTempFile("not-a-module.so", "text");
    struct Case {
        std::string path;
        std::string says;
    };
    // Each case pairs a path with a fragment its error must contain: an empty path, a missing
    // file, a file that is not a shared object, and a real module that lacks the transport entry
    // point.
    for (const Case& c :
         {Case{"", "the program's folder is unknown"},
          Case{dirs_.root() + "/missing.so", "Cannot load " + dirs_.root() + "/missing.so: "},
          Case{notAModule, "Cannot load " + notAModule + ": "},
          Case{QUILL_LOCALE_MODULE, "it has no quill_new_http_transport"}}) {
        LoadedHttpTransports transports(c.path);
        transports.Load();  // never throws
        try {
            // The failure surfaces only here: after a quiet Load, MakeTransport must throw
            // HttpError carrying the reason.
            transports.MakeTransport();
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const HttpError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
                << e.what() << " for " << c.path;
        }
    }
}

TEST_F(LoadedModulesTest, TheHttpModuleMakesWorkingTransports) {
    LoadedHttpTransports transports(QUILL_HTTP_MODULE);
    const std::unique_ptr<HttpTransport> first = transports.MakeTransport();
    const std::unique_ptr<HttpTransport> second = transports.MakeTransport();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two calls give two distinct objects, not one shared transport.
    EXPECT_NE(first, second);
    const std::optional<HttpUrlPieces> url = second->ReadUrl("http://h:81/a/b", "c?d");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->full, "http://h:81/a/c?d");
    EXPECT_EQ(url->host, "h");
    EXPECT_EQ(url->port, "81");
}

// The module holds the same formatter as the window program: the same texts for the same
// moments, in the locale the test runs in (a German one, see CMakeLists.txt).
TEST_F(LoadedModulesTest, TheLocaleModuleFormatsAsTheWindowProgram) {
    const LoadedLocale loaded(QUILL_LOCALE_MODULE);
    const QtLocale linked;
    for (const LocalDateTime& t :
         {LocalDateTime{2024, 1, 5, 9, 7, 3, 0}, LocalDateTime{1999, 12, 31, 23, 59, 59, 999}}) {
        EXPECT_EQ(loaded.ShortDate(t), linked.ShortDate(t));
        EXPECT_EQ(loaded.LongTime(t), linked.LongTime(t));
    }
    // One text is also pinned, since equality with the linked formatter alone would pass if both
    // were wrong. The German locale writes day.month.year.
    EXPECT_EQ(loaded.ShortDate({2024, 1, 5, 9, 7, 3, 0}), "05.01.2024");
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(loaded.ShortMonthName(month), linked.ShortMonthName(month));
        EXPECT_EQ(loaded.LongMonthName(month), linked.LongMonthName(month));
    }
    EXPECT_EQ(loaded.DecimalSeparator(), linked.DecimalSeparator());
    EXPECT_EQ(loaded.DateSeparator(), linked.DateSeparator());
    EXPECT_EQ(loaded.TimeSeparator(), linked.TimeSeparator());
    EXPECT_EQ(loaded.AmDesignator(), linked.AmDesignator());
    EXPECT_EQ(loaded.PmDesignator(), linked.PmDesignator());
}

}  // namespace
}  // namespace quill
