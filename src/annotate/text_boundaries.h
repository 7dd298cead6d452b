#pragma once

#include <cstddef>
#include <string_view>

namespace quill {

// Where a caret may stop in UTF-8 text, as byte offsets. Steps go by user-perceived
// characters, approximated without tables of the whole of Unicode: a base character with
// the combining marks, variation selectors, skin tones and joined emoji after it, and flags
// as pairs of regional indicators. Malformed bytes count as characters of their own.
size_t NextCharacter(std::string_view text, size_t from);
size_t PreviousCharacter(std::string_view text, size_t from);

// Words are runs of letters, digits and '_' (any character past ASCII counts as a letter
// except spaces and punctuation). Ctrl+Right goes to the start of the next word, Ctrl+Left
// to the start of this or the previous one.
size_t NextWordStart(std::string_view text, size_t from);
size_t PreviousWordStart(std::string_view text, size_t from);
// The word around `at`, or the run of other characters there when it is not in a word.
struct ByteRange {
    size_t from = 0;
    size_t to = 0;
};
ByteRange WordAround(std::string_view text, size_t at);

}  // namespace quill
