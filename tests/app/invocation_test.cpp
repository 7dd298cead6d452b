/*
 * Runs ParseInvocation over a table of argument lists, each naming the expected run mode and the
 * arguments that mode receives. It also checks that an error text is set exactly for usage errors.
 * The cases pin the parser's rules: a mode option must come first, and '--' ends options so that
 * later dashed names get a './' prefix. A lone '-' is a file, --help and --version win over any
 * mode, and --capture takes exactly one lowercase word with nothing after it.
 */
#include "app/invocation.h"

#include <gtest/gtest.h>

#include "fixtures/case_name.h"

namespace quill {
namespace {

using Args = std::vector<std::string>;

struct InvocationCase {
    const char* name;
    Args args;
    RunMode mode;
    // Expected arguments are compared whole, so their order matters as well as their content.
    Args arguments;  // what the mode is given; for a usage error, nothing
};
// Prints only the name, so a failing parameter is reported by its case name rather than as a dump
// of its fields.
void PrintTo(const InvocationCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseInvocationTest : public ::testing::TestWithParam<InvocationCase> {};

TEST_P(ParseInvocationTest, GivesTheModeAndItsArguments) {
    const InvocationCase& c = GetParam();
    const Invocation invocation = ParseInvocation(c.args);
    EXPECT_EQ(invocation.mode, c.mode);
    EXPECT_EQ(invocation.arguments, c.arguments);
    // The error text is streamed on failure, so a wrongly reported usage error shows what the
    // parser complained about.
    EXPECT_EQ(invocation.error.empty(), c.mode != RunMode::UsageError) << invocation.error;
}

// Window, HandOver, Capture and Edit drop their own flag from the arguments, but Upload keeps
// '--upload' and moves a given '--service' with its lowercased value before the pictures. For
// example {"--upload","a.png","--service","ImageShack"} becomes
// {"--upload","--service","imageshack","a.png"}. A service name that is not known, such as
// "flickr", is a usage error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseInvocationTest,
    ::testing::Values(
        InvocationCase{"Nothing", {}, RunMode::Window, {}},
        InvocationCase{"FilesAndService",
                       {"a.png", "b c.png", "imgur"},
                       RunMode::Window,
                       {"a.png", "b c.png", "imgur"}},
        InvocationCase{"HandOverWithoutFiles", {"--hand-over"}, RunMode::HandOver, {}},
        InvocationCase{"HandOverFiles",
                       {"--hand-over", "/a.png", "imageshack"},
                       RunMode::HandOver,
                       {"/a.png", "imageshack"}},
        InvocationCase{"DashedFileAfterEndOfOptions",
                       {"--", "-a.png", "--b.png"},
                       RunMode::Window,
                       {"./-a.png", "./--b.png"}},
        InvocationCase{"LoneDashIsAFile", {"-"}, RunMode::Window, {"-"}},
        InvocationCase{"Upload", {"--upload", "a.png"}, RunMode::Upload, {"--upload", "a.png"}},
        InvocationCase{"UploadWithService",
                       {"--upload", "a.png", "--service", "ImageShack"},
                       RunMode::Upload,
                       {"--upload", "--service", "imageshack", "a.png"}},
        InvocationCase{"UploadDashedFile",
                       {"--upload", "--", "--service"},
                       RunMode::Upload,
                       {"--upload", "./--service"}},
        InvocationCase{"CaptureArea", {"--capture", "area"}, RunMode::Capture, {"area"}},
        InvocationCase{
            "CaptureClipboard", {"--capture", "clipboard"}, RunMode::Capture, {"clipboard"}},
        InvocationCase{"CaptureHelp", {"--capture", "--help"}, RunMode::Help, {}},
        InvocationCase{"Help", {"--help"}, RunMode::Help, {}},
        InvocationCase{"ShortHelpAfterFiles", {"a.png", "-h"}, RunMode::Help, {}},
        InvocationCase{"Version", {"--hand-over", "--version"}, RunMode::Version, {}},
        InvocationCase{
            "HelpAfterEndOfOptionsIsAFile", {"--", "--help"}, RunMode::Window, {"./--help"}},
        InvocationCase{"UnknownLongOption", {"--bogus", "a.png"}, RunMode::UsageError, {}},
        InvocationCase{"UnknownShortOption", {"a.png", "-x"}, RunMode::UsageError, {}},
        InvocationCase{
            "UnknownOptionInHandOver", {"--hand-over", "--capture"}, RunMode::UsageError, {}},
        InvocationCase{"ServiceOutsideUpload", {"--service", "imgur"}, RunMode::UsageError, {}},
        InvocationCase{"ModeNotFirst", {"a.png", "--upload"}, RunMode::UsageError, {}},
        InvocationCase{
            "UploadWithoutPictures", {"--upload", "--service", "imgur"}, RunMode::UsageError, {}},
        InvocationCase{
            "ServiceWithoutValue", {"--upload", "a.png", "--service"}, RunMode::UsageError, {}},
        InvocationCase{"CaptureWithoutWord", {"--capture"}, RunMode::UsageError, {}},
        InvocationCase{"CaptureUnknownWord", {"--capture", "screen"}, RunMode::UsageError, {}},
        InvocationCase{"CaptureWordIsExact", {"--capture", "Area"}, RunMode::UsageError, {}},
        InvocationCase{
            "CaptureTwoWords", {"--capture", "area", "clipboard"}, RunMode::UsageError, {}},
        InvocationCase{"CaptureWithFile", {"--capture", "area", "a.png"}, RunMode::UsageError, {}},
        InvocationCase{"CaptureNotFirst", {"a.png", "--capture", "area"}, RunMode::UsageError, {}},
        InvocationCase{"Edit",
                       {"--edit", "a.png", "--", "-b.jpg", "imgur"},
                       RunMode::Edit,
                       {"a.png", "./-b.jpg", "imgur"}},
        InvocationCase{"EditWithoutPicture", {"--edit"}, RunMode::UsageError, {}},
        InvocationCase{"EditNotFirst", {"a.png", "--edit", "b.png"}, RunMode::UsageError, {}},
        InvocationCase{
            "EditWithService", {"--edit", "--service", "imgur", "a.png"}, RunMode::UsageError, {}},
        InvocationCase{"UnknownService",
                       {"--upload", "--service", "flickr", "a.png"},
                       RunMode::UsageError,
                       {}}),
    testing::CaseName());

}  // namespace
}  // namespace quill
