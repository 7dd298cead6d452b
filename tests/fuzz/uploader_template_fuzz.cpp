// Feeds the placeholder expander long templates (up to 64 KiB, so deep nesting and many
// lookups show) over a hostile answer, with interactive placeholders answered and values
// escaped as in a request body. Only UploaderError may come out, and every expansion ends
// within the program's limits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/placeholder_prompts.h"
#include "upload/custom/answer_reading.h"
#include "upload/custom/custom_uploader.h"
#include "upload/custom/uploader_template.h"

namespace {

class AnsweringPrompts : public quill::PlaceholderPrompts {
public:
    std::optional<std::string> AskText(const std::string&, const std::string& initial) override {
        return initial + "{filename}";
    }
    std::optional<std::string> AskChoice(const std::string&,
                                         const std::vector<std::string>& choices) override {
        return choices.back();
    }
};

}  // namespace

// The first two bytes (little-endian) give the template's length; the rest is the answer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const size_t length = std::min<size_t>(data[0] | size_t{data[1]} << 8, size - 2);
    const char* chars = reinterpret_cast<const char*>(data) + 2;
    const std::string text(chars, length);
    const quill::TemplateAnswer reply{std::string(chars + length, size - 2 - length),
                                      "http://h/final",
                                      {"HTTP/1.1 200 OK", "X-A: b"}};
    AnsweringPrompts prompts;
    quill::TemplateContext ctx;
    ctx.fileName = "a \"b\".png";
    ctx.regexList = {"(\\w+)", "(a+)+$", text.substr(0, 64)};
    ctx.prompts = &prompts;
    ctx.pick = [&](size_t count) { return length % count; };
    // A small budget keeps inputs fast; running out is one more UploaderError.
    quill::ReadingBudget budget(2'000'000);
    ctx.budget = &budget;
    for (const bool withAnswer : {false, true}) {
        ctx.answer = withAnswer ? &reply : nullptr;
        ctx.escape = nullptr;
        if (!withAnswer) {  // as a request body is filled in
            ctx.escape = [](const std::string& value) { return "<" + value + ">"; };
        }
        try {
            quill::ExpandTemplate(text, ctx);
        } catch (const quill::UploaderError&) {
        }
    }
    return 0;
}
