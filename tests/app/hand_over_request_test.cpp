/*
 * Table tests for ParseCommandLine and ParseHandOverPayload, which turn launcher arguments or a
 * received UTF-16 payload into a HandOverRequest holding file paths and an optional service index.
 * Other tests cover round trips through BuildHandOverPayload. The existence check is a set lookup,
 * so only the four listed paths count as files. Service words map to indices: imgur 0, imageshack
 * 1, imgur-v3 2, and imported names from 3 on.
 */
#include "app/hand_over_request.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "fixtures/case_name.h"
#include "platform/hand_over_protocol.h"

namespace quill {
namespace {

// Includes a path with a space and one with a non-ASCII name, to check that both survive parsing.
const std::set<std::string> kFiles = {"/p/a.png", "/p/b c.jpg", "/p/d.txt", "/p/\xC3\xA9.gif"};
bool FakeIsFile(const std::string& path) {
    return kFiles.count(path) != 0;
}

struct LineCase {
    std::string name;
    std::vector<std::string> args;
    HandOverRequest expected;
};
// Names each case in test output by its name field.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, Parses) {
    EXPECT_EQ(ParseCommandLine(GetParam().args, FakeIsFile), GetParam().expected);
}

// The cases show the rules. A service word counts only as the last argument, unquoted and matched
// case-sensitively. A quote is stripped from either end, empty arguments, lone quotes and missing
// files are skipped, and duplicates stay in order.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(
        LineCase{"PictureAndImgur", {"/p/a.png", "imgur"}, {{"/p/a.png"}, 0}},
        LineCase{"CapitalImgurLeavesSelection", {"/p/a.png", "Imgur"}, {{"/p/a.png"}, {}}},
        LineCase{"OnlyImageshack", {"imageshack"}, {{}, 1}},
        LineCase{"BothQuotesStripped", {"\"/p/b c.jpg\""}, {{"/p/b c.jpg"}, {}}},
        LineCase{"LeadingQuoteOnly", {"\"/p/a.png"}, {{"/p/a.png"}, {}}},
        LineCase{"TrailingQuoteOnly", {"/p/a.png\""}, {{"/p/a.png"}, {}}},
        LineCase{"LoneQuoteAndEmptySkipped", {"\"", "", "/p/a.png"}, {{"/p/a.png"}, {}}},
        LineCase{"MissingFilesSkippedOrderKept",
                 {"/p/d.txt", "/nope.png", "/p/a.png", "/p/a.png"},
                 {{"/p/d.txt", "/p/a.png", "/p/a.png"}, {}}},
        LineCase{"ServiceWordMustBeLast", {"imgur", "/p/a.png"}, {{"/p/a.png"}, {}}},
        LineCase{"QuotedServiceWordNotAccepted", {"\"imgur\""}, {{}, {}}}),
    testing::CaseName());

struct PayloadCase {
    std::string name;
    std::u16string payload;
    HandOverRequest expected;
};
void PrintTo(const PayloadCase& c, std::ostream* os) {
    *os << c.name;
}

class PayloadTest : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(PayloadTest, Parses) {
    EXPECT_EQ(ParseHandOverPayload(GetParam().payload, FakeIsFile), GetParam().expected);
}

// In a payload each path must be quoted and closed. A bare word matches only with at most one
// leading space, text stops at the first NUL, and an unclosed quote or empty input gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PayloadTest,
    ::testing::Values(
        PayloadCase{"OnePictureImgur", u"\"/p/a.png\" imgur", {{"/p/a.png"}, 0}},
        PayloadCase{"TwoPicturesImageshack",
                    u"\"/p/a.png\" \"/p/b c.jpg\" imageshack",
                    {{"/p/a.png", "/p/b c.jpg"}, 1}},
        PayloadCase{"CapitalImgurNoChange", u"\"/p/a.png\" Imgur", {{"/p/a.png"}, {}}},
        PayloadCase{"BareWordWithoutSpace", u"imageshack", {{}, 1}},
        PayloadCase{"BareWordWithLeadingSpace", u" imgur", {{}, 0}},
        PayloadCase{"TwoLeadingSpacesNoMatch", u"  imgur", {{}, {}}},
        PayloadCase{"EndsAtNul", std::u16string(u"\"/p/a.png\"\0 imgur", 17), {{"/p/a.png"}, {}}},
        PayloadCase{"UnclosedQuote", u"\"/p/a.png", {{}, {}}},
        PayloadCase{"NonAsciiPath", u"\"/p/\u00e9.gif\"", {{"/p/\xC3\xA9.gif"}, {}}},
        PayloadCase{"Empty", u"", {{}, {}}}, PayloadCase{"OnlyQuotes", u"\"\"\"\"\"", {{}, {}}}),
    testing::CaseName());

TEST(HandOverPayloadTest, SenderFormRoundTrips) {
    const std::vector<std::string> paths = {"/p/a.png", "/p/b c.jpg", "/p/\xC3\xA9.gif"};
    const std::u16string payload = BuildHandOverPayload(paths, "imageshack");
    EXPECT_EQ(payload, u"\"/p/a.png\" \"/p/b c.jpg\" \"/p/\u00e9.gif\" imageshack");
    EXPECT_EQ(ParseHandOverPayload(payload, FakeIsFile), (HandOverRequest{paths, 1}));
    // With no paths the built payload is a space followed by the word, which still parses as that
    // service.
    EXPECT_EQ(BuildHandOverPayload({}, "imgur"), u" imgur");
    EXPECT_EQ(ParseHandOverPayload(BuildHandOverPayload({}, "imgur"), FakeIsFile).serviceIndex, 0);
}

TEST(HandOverServiceWords, ThePresetAndImportedUploadersFollowTheOriginalTwo) {
    const std::vector<std::string> imported = {"team-host", "pics"};
    struct Case {
        std::vector<std::string> args;
        std::optional<int> index;
    };
    for (const Case& c : std::vector<Case>{{{"/p/a.png", "imgur"}, 0},
                                           {{"/p/a.png", "imageshack"}, 1},
                                           {{"/p/a.png", "imgur-v3"}, 2},
                                           {{"/p/a.png", "team-host"}, 3},
                                           {{"pics"}, 4},
                                           {{"/p/a.png", "Pics"}, std::nullopt},
                                           {{"/p/a.png", "other"}, std::nullopt}}) {
        SCOPED_TRACE(c.args.back());
        // Imported names follow the three preset words; "Pics" differs in case and matches
        // nothing.
        EXPECT_EQ(ParseCommandLine(c.args, FakeIsFile, imported).serviceIndex, c.index);
    }
    const std::u16string payload = BuildHandOverPayload({"/p/a.png"}, "pics");
    EXPECT_EQ(ParseHandOverPayload(payload, FakeIsFile, imported),
              (HandOverRequest{{"/p/a.png"}, 4}));
    // Without the store's list an imported name is no service word.
    EXPECT_EQ(ParseHandOverPayload(payload, FakeIsFile).serviceIndex, std::nullopt);
}

TEST(HandOverPayloadTest, PayloadAtTheSizeLimitQueuesEveryPathInOrder) {
    std::vector<std::string> paths;
    // The path count grows until 24 times the count reaches half of kMaxHandOverPayload. The
    // parser accepts any /p/ path, and every path must come back in order with imgur as index 0.
    for (size_t i = 0; paths.size() * 24 < kMaxHandOverPayload / 2; ++i) {
        paths.push_back("/p/" + std::to_string(i) + ".png");
    }
    const std::u16string payload = BuildHandOverPayload(paths, "imgur");
    auto underP = [](const std::string& path) { return path.starts_with("/p/"); };
    EXPECT_EQ(ParseHandOverPayload(payload, underP), (HandOverRequest{paths, 0}));
}

}  // namespace
}  // namespace quill
