/*
 * Tests ExpandTemplate, which fills in the placeholders of one uploader text from a
 * TemplateContext. The context supplies the file name, the server's answer (body, final address
 * and header lines), the RegexList, a pick function for random choices, prompts for values asked
 * of the user, and an escape function applied to filled-in values. A text uses either the braced
 * syntax or the older dollar one, never both. The cases cover each placeholder kind, the failure
 * messages, the prompt calls, the escaping, and the limits on nesting depth and total growth,
 * ending with RegexGroup's budget against runaway backtracking.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/fake/fake_ports.h"
#include "upload/custom/answer_reading.h"
#include "upload/custom/custom_uploader.h"
#include "upload/custom/uploader_template.h"

namespace quill {
namespace {

using ::testing::HasSubstr;

// Answers interactive placeholders from a script and records what was asked.
class ScriptedPlaceholderPrompts : public PlaceholderPrompts {
public:
    // A value of nullopt stands for the user cancelling, for text and choice alike.
    std::optional<std::string> text;
    std::optional<std::string> choice;
    // One entry per question, in the order asked.
    std::vector<std::string> asked;

    std::optional<std::string> AskText(const std::string& title,
                                       const std::string& initial) override {
        // Recorded as "title|initial", so one string checks both.
        asked.push_back(title + "|" + initial);
        return text;
    }
    std::optional<std::string> AskChoice(const std::string& title,
                                         const std::vector<std::string>& choices) override {
        // Recorded as the title followed by each choice, all joined by "|".
        std::string all = title;
        for (const auto& c : choices) {
            all += "|" + c;
        }
        asked.push_back(all);
        return choice;
    }
};

// The body, the final address after any redirect, and the answer's header lines with the status
// line first.
const TemplateAnswer kJsonAnswer{
    R"({"data": {"link": "https://i.example/a.png", "size": 12, "ok": true, "none": null,
        "a.b": ["x", "y"], "list": [{"id": "q"}], "obj": {"k": 1}}
    })",
    "https://final.example/after",
    {"HTTP/1.1 200 OK", "X-Image-Id: abc", "Set-Cookie: s=1"}};

const TemplateAnswer kXmlAnswer{
    R"(<?xml version="1.0"?><r><link href="https://x.example/h">https://x.example/t</link>)"
    R"(<n>3</n></r>)",
    "",
    {}};

// The spaces and newline around the link are kept by {response}, which returns the body unchanged.
const TemplateAnswer kTextAnswer{"  https://t.example/id=42&name=z\n", "", {}};

struct Case {
    std::string text;
    // Null when no answer exists yet, as while the request itself is being built.
    const TemplateAnswer* answer;
    std::string expected;
};

TEST(ExpandTemplate, ReadsTheAnswerInBothSyntaxes) {
    TemplateContext ctx;
    ctx.fileName = "shot 1.png";
    ctx.regexList = {R"(id=(\d+))", R"(name=(?<who>\w+))"};
    // Always picks the last entry, so {random:a|b|c} gives "c".
    ctx.pick = [](size_t count) { return count - 1; };
    // A leading "$." is optional, and quoted brackets reach keys that hold a dot. A number, a
    // boolean and null become "12", "true" and "", and an object comes back as compact JSON. In
    // the older regex syntax, "1,1" means entry 1 of RegexList and its group 1, and a lone "1"
    // gives the whole match. In the braced syntax the pattern comes first and "|" introduces the
    // group, with "\|" as a literal bar. Header names match regardless of case. "$5" and
    // "{unknown}" stay as written.
    for (const Case& c : std::vector<Case>{
             {"{json:data.link}", &kJsonAnswer, "https://i.example/a.png"},
             {"$json:data.link$", &kJsonAnswer, "https://i.example/a.png"},
             {"{json:$.data.link}", &kJsonAnswer, "https://i.example/a.png"},
             {"{json:data['a.b'][1]}", &kJsonAnswer, "y"},
             {"{json:data[\"a.b\"][0]}", &kJsonAnswer, "x"},
             {"{json:data.list[0].id}", &kJsonAnswer, "q"},
             {"{json:data.size}/{json:data.ok}/{json:data.none}/", &kJsonAnswer, "12/true//"},
             {"{json:data.obj}", &kJsonAnswer, R"({"k":1})"},
             {"https://v.example/{json:data.list[0].id}.png", &kJsonAnswer,
              "https://v.example/q.png"},
             {"{xml:/r/link}", &kXmlAnswer, "https://x.example/t"},
             {"$xml:/r/link/@href$", &kXmlAnswer, "https://x.example/h"},
             {"{xml:count(/r/*)}", &kXmlAnswer, "2"},
             {"$regex:1,1$", &kTextAnswer, "42"},
             {"$regex:2,who$", &kTextAnswer, "z"},
             {"$regex:1$", &kTextAnswer, "id=42"},
             {R"({regex:id=(\d+)|1})", &kTextAnswer, "42"},
             {R"({regex:(?<n>\d{2})|n})", &kTextAnswer, "42"},
             {R"({regex:name=(x\|z)|1})", &kTextAnswer, "z"},
             {"{response}", &kTextAnswer, kTextAnswer.body},
             {"$response$", &kTextAnswer, kTextAnswer.body},
             {"{responseurl}", &kJsonAnswer, "https://final.example/after"},
             {"{header:x-image-id}", &kJsonAnswer, "abc"},
             // One syntax per text: an older placeholder makes braces plain text.
             {"{header:x-image-id}|$header:X-Image-Id$", &kJsonAnswer, "{header:x-image-id}|abc"},
             {"$header:X-Image-Id$", &kJsonAnswer, "abc"},
             {"{header:Missing}", &kJsonAnswer, ""},
             {"{filename}", nullptr, "shot 1.png"},
             {"$filename$", nullptr, "shot 1.png"},
             {"{base64:{filename}}", nullptr, "c2hvdCAxLnBuZw=="},
             {"{base64:ab}{base64:a}", nullptr, "YWI=YQ=="},
             {"{random:a|b|c}", nullptr, "c"},
             {"$random:a|b$", nullptr, "b"},
             {R"(\{filename\} \| \\)", nullptr, R"({filename} | \)"},
             {R"({"name": "{filename}", "n": {"x": 1}})", nullptr,
              R"({"name": "shot 1.png", "n": {"x": 1}})"},
             {"price: $5 and {unknown}", nullptr, "price: $5 and {unknown}"},
         }) {
        SCOPED_TRACE(c.text);
        // All cases share the context; only the answer changes.
        ctx.answer = c.answer;
        EXPECT_EQ(ExpandTemplate(c.text, ctx), c.expected);
    }
}

TEST(ExpandTemplate, FailsWithTheReason) {
    TemplateContext ctx;
    // A single entry, so "$regex:2,1$" below names an entry that does not exist.
    ctx.regexList = {"(a)"};
    const TemplateAnswer notJson{"<html>502</html>", "", {}};
    // The closing tag does not match the open one.
    const TemplateAnswer notXml{"<r><a></r>", "", {}};
    // Besides lookups that find nothing or are malformed, answer placeholders fail when there is
    // no answer, and interactive ones fail when there are no prompts.
    for (const Case& c : std::vector<Case>{
             {"{json:data.missing}", &kJsonAnswer, "nothing at JSON path \"data.missing\""},
             {"{json:data.list[3]}", &kJsonAnswer, "nothing at JSON path"},
             {"{json:data..link}", &kJsonAnswer, "JSON path \"data..link\" is malformed"},
             {"{json:data[x]}", &kJsonAnswer, "is malformed"},
             {"{json:data['a}", &kJsonAnswer, "is malformed"},
             {"{json:}", &kJsonAnswer, "needs an argument"},
             {"{json:url}", &notJson, "The answer: not valid JSON"},
             {"{xml:/r/nothing}", &kXmlAnswer, "nothing at XPath"},
             {"{xml:/r/[}", &kXmlAnswer, "XPath \"/r/[\" is malformed"},
             {"{xml:/r}", &notXml, "not valid XML"},
             {"{regex:zzz}", &kTextAnswer, "does not match the answer"},
             {"{regex:(a)|3}", &kTextAnswer, "has no group \"3\""},
             {"$regex:2,1$", &kTextAnswer, "names no entry of RegexList: 2"},
             {"{json:data.link", &kJsonAnswer, "is not closed"},
             {"{json:link}", nullptr, "cannot be used in the request"},
             {"{response}", nullptr, "cannot be used in the request"},
             {"{input}", nullptr, "needs the program's window"},
             {"$prompt:Key$", nullptr, "needs the program's window"},
             {"{select:a|b}", nullptr, "needs the program's window"},
         }) {
        SCOPED_TRACE(c.text);
        ctx.answer = c.answer;
        try {
            const std::string value = ExpandTemplate(c.text, ctx);
            ADD_FAILURE() << "gave " << value;
        } catch (const UploaderError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.expected));
        }
    }
}

TEST(ExpandTemplate, AsksThroughThePromptsAndStopsOnCancel) {
    ScriptedPlaceholderPrompts prompts;
    TemplateContext ctx;
    ctx.prompts = &prompts;
    prompts.text = "typed";
    prompts.choice = "b";
    // {input} and {prompt:...} both go through AskText. {input} asks with the title "Input" and an
    // empty initial text, while "Album|main" supplies a title and an initial text.
    EXPECT_EQ(ExpandTemplate("{input}/{prompt:Album|main}/{select:a|b}", ctx), "typed/typed/b");
    EXPECT_EQ(prompts.asked, (std::vector<std::string>{"Input|", "Album|main", "Select|a|b"}));
    prompts.text.reset();
    // With no text given, the prompt counts as cancelled and the whole expansion fails.
    EXPECT_THROW(ExpandTemplate("{input}", ctx), UploaderError);
}

TEST(ExpandTemplate, EscapesOnlyTheFilledInValues) {
    TemplateContext ctx;
    ctx.fileName = "a\"b.png";
    // Marks each filled-in value so the test can see exactly what was escaped.
    ctx.escape = [](const std::string& v) { return "<" + v + ">"; };
    // The template's own quotes are left alone. The Base64 value is taken of the raw name and then
    // escaped once as a whole, not built from an escaped name.
    EXPECT_EQ(ExpandTemplate(R"({"n": "{filename}", "b": "{base64:{filename}}"})", ctx),
              R"({"n": "<a"b.png>", "b": "<YSJiLnBuZw==>"})");
}

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// `levels` placeholders `open` ... "}" around `inner`.
std::string Nested(const std::string& open, int levels, const std::string& inner) {
    // Each level is closed by one brace after the innermost text.
    return Repeated(open, levels) + inner + std::string(static_cast<size_t>(levels), '}');
}

TEST(ExpandTemplate, NestingAndGrowthAreBounded) {
    // A 2 MiB body, large enough that a few levels of Base64 pass the growth limit.
    const TemplateAnswer twoMiB{std::string(2u << 20, 'x'), "", {}};
    TemplateContext ctx;
    ctx.fileName = "a.png";
    ctx.answer = &twoMiB;
    // Always takes the first choice, which here is the nested text itself.
    ctx.pick = [](size_t) { return size_t{0}; };
    // The innermost placeholder counts as a level. Eight Base64 levels around {filename} therefore
    // make nine and are refused, while seven random levels around it make eight, the most allowed.
    // The growth limit counts the bytes produced at every level, not only the final text.
    const struct {
        std::string text;
        std::string why;
    } refused[] = {
        // Each level grows the text by a third: sixty levels would need petabytes.
        {Nested("{base64:", 60, "{filename}"), "nested more than 8 levels"},
        {Nested("{random:", 27000, "a"), "nested more than 8 levels"},
        {Nested("{base64:", 8, "{filename}"), "nested more than 8 levels"},
        // Seven levels of Base64 around the answer: 15 MiB at the top, 54 MiB in all.
        {Nested("{base64:", 7, "{response}"), "more than 32 MiB"},
        {Nested("{base64:", 1, Repeated("{response}", 20)), "more than 32 MiB"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text.substr(0, 40));
        try {
            const std::string value = ExpandTemplate(c.text, ctx);
            ADD_FAILURE() << "gave " << value.size() << " bytes";
        } catch (const UploaderLimitError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.why));
        }
    }
    // Within the limits nesting works as before: eight levels, the answer filled in thrice.
    EXPECT_EQ(ExpandTemplate(Nested("{random:", 7, "{filename}"), ctx), "a.png");
    // The file name Base64-encoded twice.
    EXPECT_EQ(ExpandTemplate(Nested("{base64:", 2, "{filename}"), ctx), "WVM1d2JtYz0=");
    // Three copies of the 2 MiB answer make 6 MiB in all, which stays under the 32 MiB limit.
    EXPECT_EQ(ExpandTemplate(Repeated("{response}", 3), ctx).size(), 6u << 20);
}

TEST(RegexGroup, GivesUpOnCatastrophicBacktrackingInsteadOfHanging) {
    // A run of 'a' ending in a character the pattern cannot match makes the nested quantifier try
    // every way of splitting the run.
    const std::string hostile = std::string(5000, 'a') + "!";
    try {
        // The budget bounds the matcher's work, so the call throws instead of running on.
        ReadingBudget budget;
        RegexGroup("^(a+)+$", "", hostile, budget);
        ADD_FAILURE() << "matched";
    } catch (const UploaderError& e) {
        EXPECT_THAT(e.what(), HasSubstr("gave up on the answer"));
    }
}

}  // namespace
}  // namespace quill
