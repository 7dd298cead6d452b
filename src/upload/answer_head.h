#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The header of an HTTP answer, taken line by line as it arrives. A status line starts
// the header over (the lines of an interim 1xx answer are dropped). At most 1000 lines of
// at most 64 KiB each are taken.
class AnswerHead {
public:
    struct Field {
        std::string name;   // lower case
        std::string value;  // without leading blanks
    };

    // Takes one raw line, with or without its line break; false when the answer breaks a
    // limit (refusal() then says which).
    bool Add(std::string_view raw);

    int status() const { return status_; }
    const std::string& reason() const { return reason_; }
    // The lines as received (status line first), without line breaks.
    const std::vector<std::string>& lines() const { return lines_; }
    std::vector<std::string> TakeLines() { return std::move(lines_); }
    const std::string& location() const { return location_; }
    // The field of the last line taken, when it had one.
    const std::optional<Field>& lastField() const { return lastField_; }
    const std::string& refusal() const { return refusal_; }

private:
    int status_ = 0;
    std::string reason_;
    std::vector<std::string> lines_;
    std::string location_;
    std::optional<Field> lastField_;
    std::string refusal_;
};

}  // namespace quill
