#pragma once

#include <string>
#include <string_view>

namespace quill {

// Whether `text` holds a control character: C0 (below U+0020), DEL or C1 (U+0080 to
// U+009F). A terminal acts on these (escape sequences set titles, clear the screen).
bool HasControlCharacters(std::string_view text);

// Whether a link holds anything that must not reach the clipboard, the browser, a terminal
// or the log: a control character as above, a byte that is not part of valid UTF-8 (a lone
// 0x9B is a terminal's CSI), or a bidirectional formatting character (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), which shows a different address than the one opened.
bool HasHiddenOrControlCharacters(std::string_view text);

// `text` as it may be shown on a terminal: every control character, and every byte that is
// not part of valid UTF-8, becomes U+FFFD.
std::string PrintableText(std::string_view text);

}  // namespace quill
