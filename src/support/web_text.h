#pragma once

#include <string>
#include <string_view>

namespace quill {

// Escapes &, <, > and " for HTML text and double-quoted attribute values.
std::string HtmlEscape(std::string_view text);

// HtmlEscape, and ' as well, for XML text and attribute values in either quotes.
std::string XmlEscape(std::string_view text);

}  // namespace quill
