// Feeds arbitrary bytes to what reads outside input for custom uploaders: the uploader file
// parser, and the answer placeholders of both syntaxes over a hostile answer. Only
// UploaderError may come out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "upload/custom/answer_reading.h"
#include "upload/custom/custom_uploader.h"
#include "upload/custom/uploader_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte splits the input into a template and an answer.
    const size_t split = std::min<size_t>(data[0], size - 1);
    const char* chars = reinterpret_cast<const char*>(data) + 1;
    const std::string pattern(chars, split);
    const std::string answer(chars + split, size - 1 - split);
    try {
        quill::ParseCustomUploader(answer);
    } catch (const quill::UploaderError&) {
    }
    quill::TemplateAnswer reply{answer, "http://h/final", {"HTTP/1.1 200 OK", "X-A: b"}};
    quill::TemplateContext ctx;
    ctx.fileName = "a b.png";
    ctx.answer = &reply;
    ctx.regexList = {"(\\w+)", pattern};
    ctx.pick = [](size_t) { return size_t{0}; };
    // A small budget keeps inputs fast; running out is one more UploaderError.
    quill::ReadingBudget budget(2'000'000);
    ctx.budget = &budget;
    try {
        quill::ExpandTemplate(pattern, ctx);
    } catch (const quill::UploaderError&) {
    }
    return 0;
}
