/*
 * Collects one HTTP answer header from raw lines. Each status line starts over, so only the final
 * answer's lines and Location field remain.
 */
#include "upload/answer_head.h"

#include "support/text_search.h"

namespace quill {

namespace {
constexpr size_t kMaxLines = 1000;
constexpr size_t kMaxLineBytes = 64 * 1024;
}  // namespace

bool AnswerHead::Add(std::string_view raw) {
    // Cleared first so a blank, refused or colon-less line leaves no field from the line before.
    lastField_.reset();
    while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) {
        raw.remove_suffix(1);
    }
    const std::string line(raw);
    // The status line resets the collected lines, so the line limit counts each answer on its own.
    if (line.rfind("HTTP/", 0) == 0) {
        lines_.clear();
        location_.clear();
        const size_t sp = line.find(' ');
        const size_t sp2 = sp == std::string::npos ? sp : line.find(' ', sp + 1);
        long long code = 0;
        // "HTTP/1.1 200 OK" gives spaces at 8 and 12, code text "200" and reason "OK"; with no
        // second space the code runs to the end and the reason is empty.
        if (sp != std::string::npos &&
            ParseWholeInt64(line.substr(sp + 1, sp2 == std::string::npos ? sp2 : sp2 - sp - 1),
                            code)) {
            status_ = static_cast<int>(code);
        }
        reason_ = sp2 == std::string::npos ? "" : line.substr(sp2 + 1);
    } else if (line.empty()) {
        return true;
    }
    if (lines_.size() >= kMaxLines) {
        refusal_ =
            "Server answer refused: more than " + std::to_string(kMaxLines) + " header lines";
        return false;
    }
    if (line.size() > kMaxLineBytes) {
        refusal_ = "Server answer refused: a header line longer than " +
                   std::to_string(kMaxLineBytes >> 10) + " KiB";
        return false;
    }
    lines_.push_back(line);
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        Field field{AsciiLower(line.substr(0, colon)), line.substr(colon + 1)};
        field.value.erase(0, field.value.find_first_not_of(" \t"));
        if (field.name == "location") {
            location_ = field.value;
        }
        lastField_ = std::move(field);
    }
    return true;
}

}  // namespace quill
