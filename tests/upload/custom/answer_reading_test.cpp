#include "upload/custom/answer_reading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "upload/custom/custom_uploader.h"
#include "upload/custom/uploader_template.h"

namespace quill {
namespace {

using ::testing::HasSubstr;

// Runs of `run` letters "a", each followed by a space, and "ab" at the very end: each run
// costs "(?:a+)+b" about 2^run backtracking steps at its start positions without matching;
// the search matches only the final "ab".
std::string BacktrackingAnswer(int runs, int run) {
    std::string answer;
    for (int i = 0; i < runs; ++i) {
        answer += std::string(static_cast<size_t>(run), 'a') + " ";
    }
    return answer + "ab";
}

constexpr const char* kBacktracking = "(?:a+)+b";

// `count` sibling elements: <r><i>0</i><i>1</i>...</r>.
std::string XmlWithElements(size_t count) {
    std::string xml = "<r>";
    for (size_t i = 0; i < count; ++i) {
        xml += "<i>" + std::to_string(i) + "</i>";
    }
    return xml + "</r>";
}

template <typename Read>
void ExpectLimitError(Read read, const std::string& why) {
    try {
        const std::string value = read();
        ADD_FAILURE() << "gave " << value;
    } catch (const UploaderLimitError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::TooLarge);
        EXPECT_THAT(e.what(), HasSubstr("could not be read within limits"));
        EXPECT_THAT(e.what(), HasSubstr(why));
    }
}

// Each start position stays far below the per-position step limit; only the steps of all
// positions together are too many (an 8 KiB answer held the program for half a minute).
TEST(ReadingBudget, OneSearchEndsWhenItsStepsOverAllStartPositionsRunOut) {
    const std::string answer = BacktrackingAnswer(400, 20);
    ReadingBudget budget;
    ExpectLimitError([&] { return RegexGroup(kBacktracking, "", answer, budget); },
                     "takes too many steps");
    EXPECT_EQ(budget.Left(), 0u);
}

TEST(ReadingBudget, IsSharedByEveryLookupInTheAnswer) {
    const TemplateAnswer answer{BacktrackingAnswer(4, 12), "", {}};
    const std::string search = std::string("{regex:") + kBacktracking + "}";
    TemplateContext ctx;
    ctx.answer = &answer;
    ReadingBudget one;
    ctx.budget = &one;
    EXPECT_EQ(ExpandTemplate(search, ctx), "ab");
    const uint64_t stepsOfOneSearch = ReadingBudget::kUnits - one.Left();
    ASSERT_GT(stepsOfOneSearch, 1u << 12);

    ReadingBudget forFour(stepsOfOneSearch * 4);
    ctx.budget = &forFour;
    EXPECT_EQ(ExpandTemplate(search + search + search + search, ctx), "abababab");
    ReadingBudget forLessThanFour(stepsOfOneSearch * 4 - 1);
    ctx.budget = &forLessThanFour;
    ExpectLimitError([&] { return ExpandTemplate(search + search + search + search, ctx); },
                     "takes too many steps");
}

TEST(ReadingBudget, ParsingTheAnswerIsPaidForByItsSize) {
    const std::string json = R"({"link": "https://i.example/a.png"})";
    ReadingBudget budget(json.size() * 2);
    EXPECT_EQ(JsonAnswerValue(json, "link", budget), "https://i.example/a.png");
    EXPECT_EQ(JsonAnswerValue(json, "link", budget), "https://i.example/a.png");
    ExpectLimitError([&] { return JsonAnswerValue(json, "link", budget); }, "parsing the JSON");
}

// Elements nested `levels` deep around "x".
std::string XmlNested(unsigned levels) {
    std::string xml = "x";
    for (unsigned i = 0; i < levels; ++i) {
        xml = "<a>" + xml + "</a>";
    }
    return xml;
}

TEST(XmlAnswerValue, RefusesAnswersBeyondItsLimits) {
    ReadingBudget budget;
    // <r> and, per <i>, the element and its text: 1023 nodes are read, 1025 are not.
    EXPECT_EQ(XmlAnswerValue(XmlWithElements(511), "count(//i)", budget), "511");
    const struct {
        std::string xml;
        std::string why;
    } refused[] = {
        {XmlWithElements(512), "more than 1024 nodes"},
        {"<r a='1' b='2' c='3'>" + XmlWithElements(510) + "</r>", "more than 1024 nodes"},
        {XmlNested(kMaxXmlDepth + 1), "or 32 levels"},
        {"<r>" + std::string(kMaxXmlAnswerBytes, 'x') + "</r>", "larger than 64 KiB"},
    };
    for (const auto& c : refused) {
        ExpectLimitError([&] { return XmlAnswerValue(c.xml, "count(//*)", budget); }, c.why);
    }
    EXPECT_EQ(XmlAnswerValue(XmlNested(kMaxXmlDepth), "count(//a)", budget), "32");
}

TEST(XmlAnswerValue, RefusesExpressionsWhoseWorkMultiplies) {
    ReadingBudget budget;
    const std::string xml = XmlWithElements(100);
    EXPECT_EQ(XmlAnswerValue(xml, "count(//i[. > 49])", budget), "50");
    EXPECT_EQ(XmlAnswerValue(xml, "string(/r/i[text() = '[7]/' or . = 7])", budget), "7");
    EXPECT_EQ(XmlAnswerValue(xml, "count(//*[. = ..][@k or *])", budget), "1");
    const struct {
        std::string xpath;
        std::string why;
    } refused[] = {
        {"count(//i[count(i[. > 1]) > 1])", "predicate in a predicate"},
        {"count(//i[count(//i) > 1])", "path or an axis inside a predicate"},
        {"count(//i[. = following::i])", "path or an axis inside a predicate"},
        {"/r/i" + std::string(kMaxXPathLength, ' '), "longer than 256 characters"},
    };
    for (const auto& c : refused) {
        ExpectLimitError([&] { return XmlAnswerValue(xml, c.xpath, budget); }, c.why);
    }
}

}  // namespace
}  // namespace quill
