#pragma once

#include <string>
#include <string_view>

namespace quill {

// True for addresses the program may hand to a browser: http:// and https:// only (any
// letter case), so that a server answer or a log row can never open a local file or
// another scheme's handler.
bool IsWebAddress(std::string_view url);

// Escapes &, <, > and " for HTML text and double-quoted attribute values.
std::string HtmlEscape(std::string_view text);

}  // namespace quill
