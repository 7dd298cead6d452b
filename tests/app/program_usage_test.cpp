// Both programs as a user or a script meets them on the command line, without a display:
// help, version, and every unknown option a usage error (exit 2) that starts nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "fixtures/case_name.h"
#include "fixtures/child_process.h"
#include "fixtures/user_dirs.h"
#include "support/file_io.h"

namespace quill {
namespace {

using quill::testing::ChildProcess;

// One run of a built program: its arguments, the exit status expected, and what must appear on
// each output stream.
struct UsageCase {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    int exitCode;
    const char* out;  // standard output starts with this ("" for nothing at all)
    const char* err;  // standard error contains this ("" for nothing at all)
};
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramUsageTest : public ::testing::TestWithParam<UsageCase> {
protected:
    quill::testing::ScopedUserDirs dirs_;
    ProgramUsageTest() {
        // With no display, anything that tried to open a window would fail differently.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
};

TEST_P(ProgramUsageTest, AnswersWithItsExitCodeAndText) {
    const UsageCase& c = GetParam();
    // Starts the program with exactly these arguments. The exit status is awaited before either
    // stream is checked.
    ChildProcess child(c.program, c.args);
    EXPECT_EQ(child.WaitForExit(), c.exitCode);
    const std::string out = child.Output();
    const std::string err = child.Errors();
    // An empty expectation means the stream must be empty, not that it goes unchecked.
    if (*c.out == '\0') {
        EXPECT_EQ(out, "");
    } else {
        // rfind from position 0 can only match at the start, so this checks that the output begins
        // with c.out.
        EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
    }
    if (*c.err == '\0') {
        EXPECT_EQ(err, "");
    } else {
        // Standard error only has to contain the text somewhere, so a case can quote part of a
        // longer message.
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
    }
}

// Paths to the two built executables, taken from preprocessor definitions.
constexpr const char* kUploader = QUILL_UPLOADER_PATH;
constexpr const char* kImageHost = QUILL_IMAGEHOST_PATH;

// Usage errors expect exit 2 with nothing on standard output, while help and version expect exit 0
// with nothing on standard error. A version line must be the program name, its number and a
// newline at the very start.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramUsageTest,
    ::testing::Values(
        UsageCase{"UploaderHelp", kUploader, {"--help"}, 0, "Usage: quill-uploader", ""},
        UsageCase{"UploaderShortHelp", kUploader, {"-h"}, 0, "Usage: quill-uploader", ""},
        UsageCase{"UploaderVersion", kUploader, {"--version"}, 0, "quill-uploader 2.52\n", ""},
        UsageCase{"UploaderUnknownOption",
                  kUploader,
                  {"--bogus", "a.png"},
                  2,
                  "",
                  "quill-uploader: unknown option '--bogus'\nTry 'quill-uploader --help'"},
        UsageCase{"UploaderUnknownShortOption", kUploader, {"-x"}, 2, "", "unknown option '-x'"},
        UsageCase{"UploaderUnknownOptionInHandOver",
                  kUploader,
                  {"--hand-over", "--nope"},
                  2,
                  "",
                  "unknown option '--nope'"},
        UsageCase{"UploaderUploadWithoutPictures",
                  kUploader,
                  {"--upload"},
                  2,
                  "",
                  "'--upload' needs at least one picture"},
        UsageCase{"UploaderImportWithoutFile",
                  kUploader,
                  {"--import-uploader"},
                  2,
                  "",
                  "'--import-uploader' needs an uploader file"},
        UsageCase{"UploaderUnknownService",
                  kUploader,
                  {"--upload", "--service", "nosuch", "a.png"},
                  2,
                  "",
                  "unknown service 'nosuch': imgur, imageshack, imgur-v3 or an imported uploader"},
        UsageCase{"UploaderUnknownCapture",
                  kUploader,
                  {"--capture", "screen"},
                  2,
                  "",
                  "unknown capture 'screen': --capture area|window|active|clipboard"},
        UsageCase{"ImageHostHelp", kImageHost, {"--help"}, 0, "Usage: quill-imagehost", ""},
        UsageCase{"ImageHostVersion", kImageHost, {"--version"}, 0, "quill-imagehost 2.52\n", ""},
        UsageCase{"ImageHostUnknownOption",
                  kImageHost,
                  {"--data", "d", "--bogus"},
                  2,
                  "",
                  "quill-imagehost: unknown option '--bogus'\nTry 'quill-imagehost --help'"},
        UsageCase{"ImageHostWithoutData", kImageHost, {}, 2, "", "'--data FOLDER' is required"},
        UsageCase{"ImageHostBadPort",
                  kImageHost,
                  {"--data", "d", "--listen", "1.2.3.4:x"},
                  2,
                  "",
                  "bad value '1.2.3.4:x' for '--listen'"},
        UsageCase{"ImageHostMissingValue",
                  kImageHost,
                  {"--data"},
                  2,
                  "",
                  "option '--data' needs a value"}),
    testing::CaseName());

// Pairs a program with the file name of its manual page under QUILL_MAN_DIR.
struct ManPageCase {
    const char* name;
    const char* program;
    const char* page;
};
void PrintTo(const ManPageCase& c, std::ostream* os) {
    *os << c.name;
}

class ManPageTest : public ::testing::TestWithParam<ManPageCase> {};

// The manual page describes every option that --help lists, and the exit statuses.
TEST_P(ManPageTest, NamesEveryOptionOfTheHelp) {
    const ManPageCase& c = GetParam();
    // The option names are taken from the program's own --help, so an option added there without a
    // page entry fails this test.
    ChildProcess child(c.program, {"--help"});
    ASSERT_EQ(child.WaitForExit(), 0);
    const std::string help = child.Output();
    std::string page = ReadFileBytes(std::string(QUILL_MAN_DIR) + "/" + c.page);
    // Roff writes a hyphen as a backslash and a dash, so those become plain dashes before option
    // names are searched for.
    page = std::regex_replace(page, std::regex(R"(\\-)"), "-");

    std::set<std::string> options;
    // An option is one or two dashes followed by lowercase letters or dashes, at the very start or
    // after white space, '[' or '|'. Group 2 keeps just the option, so "[--service NAME]" yields
    // "--service", while "area|window" yields nothing.
    const std::regex option(R"((^|[\s\[|])(--?[a-z][a-z-]*))");
    for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) {
        options.insert((*it)[2]);
    }
    // At least four distinct options must be found, so a help text the pattern no longer matches
    // cannot pass with nothing checked.
    EXPECT_GE(options.size(), 4u);
    for (const std::string& name : options) {
        EXPECT_NE(page.find(name), std::string::npos) << name << " is not in " << c.page;
    }
    // The page also needs an exit status section, found by its literal roff heading.
    EXPECT_NE(page.find(".SH EXIT STATUS"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Pages, ManPageTest,
                         ::testing::Values(ManPageCase{"Uploader", kUploader, "quill-uploader.1"},
                                           ManPageCase{"ImageHost", kImageHost,
                                                       "quill-imagehost.1"}),
                         testing::CaseName());

}  // namespace
}  // namespace quill
