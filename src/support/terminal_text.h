#pragma once

#include <string>
#include <string_view>

namespace quill {

// Whether `text` holds a control character: C0 (below U+0020), DEL or C1 (U+0080 to
// U+009F). A terminal acts on these (escape sequences set titles, clear the screen).
bool HasControlCharacters(std::string_view text);

// `text` as it may be shown on a terminal: every control character, and every byte that is
// not part of valid UTF-8, becomes U+FFFD.
std::string PrintableText(std::string_view text);

}  // namespace quill
