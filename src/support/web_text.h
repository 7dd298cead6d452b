#pragma once

#include <string>
#include <string_view>

namespace quill {

// Escapes &, <, > and " for HTML text and double-quoted attribute values.
std::string HtmlEscape(std::string_view text);

}  // namespace quill
