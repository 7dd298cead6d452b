#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace quill {

// Parses JSON text, refusing nesting deeper than 256 levels (so that no later walk over it
// can exhaust the stack). Throws UploaderError naming `what` and the parser's complaint.
nlohmann::ordered_json ParseJsonBounded(const std::string& text, const std::string& what);

// The value at `path` in `document`: names joined by ".", "[N]" for list items and
// "['key']" (or ["key"]) for names holding dots or brackets; a leading "$" or "$." is
// allowed. Texts come as they are, numbers and true/false as written, null as "", objects
// and lists as compact JSON. Throws UploaderError when the path is malformed or leads
// nowhere.
std::string JsonPathValue(const nlohmann::ordered_json& document, const std::string& path);

// Parses `answer` as JSON (bounded as above) and reads `path` from it.
std::string JsonAnswerValue(const std::string& answer, const std::string& path);

// The text of the first node `xpath` selects in the XML `answer` (an attribute's value, an
// element's text content), or the XPath's value when it is a string, number or Boolean.
// Throws UploaderError for a malformed answer or expression, or when nothing is selected.
std::string XmlAnswerValue(const std::string& answer, const std::string& xpath);

// Checks that `pattern` compiles; throws UploaderError saying why not.
void CheckRegex(const std::string& pattern);

// The text of `group` (a number, a name, or empty for the whole match) of the first match of
// `pattern` in `subject`. Matching is bounded in time and depth, so a hostile answer cannot
// hang or crash the program. Throws UploaderError when nothing matches or the group is
// unknown.
std::string RegexGroup(const std::string& pattern, const std::string& group,
                       const std::string& subject);

}  // namespace quill
