/*
 * Checks upload keys and splits the text of a key file into keys, with one shared helper that
 * drops trailing spaces, tabs and carriage returns.
 */
#include "imagehost/host_keys.h"

namespace quill::imagehost {

namespace {

constexpr std::string_view kTrailingBlanks = " \t\r";

std::string_view WithoutTrailingBlanks(std::string_view line) {
    const size_t end = line.find_last_not_of(kTrailingBlanks);
    // A line of only blanks, or an empty line, yields an empty view, so " \t\r" counts as empty.
    return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

}  // namespace

std::string KeyProblem(std::string_view key) {
    if (WithoutTrailingBlanks(key).empty()) {
        return "a key must hold more than spaces";
    }
    return {};
}

std::vector<std::string> KeysInFile(std::string_view text) {
    std::vector<std::string> keys;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = WithoutTrailingBlanks(text.substr(0, end));
        // The last line may lack '\n'; then the rest is taken whole. Example: "abc \r\n#
        // note\n\nxyz" gives {"abc", "xyz"}.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.front() != '#') {
            keys.emplace_back(line);
        }
    }
    return keys;
}

}  // namespace quill::imagehost
