#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace quill {

// The work that reading one answer may take, shared by all of its lookups: each step of a
// regular-expression search (every backtracking step and every character moved over, at all
// start positions together) and each byte parsed as JSON or XML. A lookup that would go past
// it ends with UploaderLimitError, so no uploader file and answer can hold the program for
// long, however many lookups a file holds.
class ReadingBudget {
public:
    // About a second of searching, or several parses of the largest answer.
    static constexpr uint64_t kUnits = 50'000'000;

    explicit ReadingBudget(uint64_t units = kUnits) : left_(units) {}

    // Once `*stop` is set (by Cancel, from another thread) nothing is left: a search under
    // way ends at its next step. Null: nothing stops it but the budget.
    void StopWhen(const std::atomic<bool>* stop) { stop_ = stop; }
    // Takes `units`; false (and nothing left) when fewer remain or when stopped.
    bool TrySpend(uint64_t units);
    // Takes `units`; throws UploaderLimitError saying what ran out when fewer remain.
    void Spend(uint64_t units, const std::string& what);
    uint64_t Left() const { return left_; }

private:
    uint64_t left_;
    const std::atomic<bool>* stop_ = nullptr;
};

// XPath is evaluated by pugixml, which has no step limit: its work grows with the product of
// the nodes compared, the depth of the tree and the length of the expression, and once more
// with the nodes for a path inside a predicate (evaluated at every node). So answers and
// expressions beyond these are refused: at most 64 KiB (an XML answer of the original
// interfaces is 16 KiB at most), 1024 nodes (elements, texts, attributes, ...) and 32 levels
// of elements; expressions of at most 256 characters whose predicates hold no predicate, path
// ("/") or axis ("::") of their own (attributes, text(), ".", ".." and child names remain).
inline constexpr size_t kMaxXmlAnswerBytes = 64 << 10;
inline constexpr size_t kMaxXmlNodes = 1024;
inline constexpr unsigned kMaxXmlDepth = 32;
inline constexpr size_t kMaxXPathLength = 256;

// Parses JSON text, refusing nesting deeper than 256 levels (so that no later walk over it
// can exhaust the stack). Throws UploaderError naming `what` and the parser's complaint.
nlohmann::ordered_json ParseJsonBounded(const std::string& text, const std::string& what);

// The value at `path` in `document`: names joined by ".", "[N]" for list items and
// "['key']" (or ["key"]) for names holding dots or brackets; a leading "$" or "$." is
// allowed. Texts come as they are, numbers and true/false as written, null as "", objects
// and lists as compact JSON. Throws UploaderError when the path is malformed or leads
// nowhere.
std::string JsonPathValue(const nlohmann::ordered_json& document, const std::string& path);

// Parses `answer` as JSON (bounded as above; its bytes taken from `budget`) and reads `path`
// from it.
std::string JsonAnswerValue(const std::string& answer, const std::string& path,
                            ReadingBudget& budget);

// The text of the first node `xpath` selects in the XML `answer` (an attribute's value, an
// element's text content), or the XPath's value when it is a string, number or Boolean.
// Throws UploaderError for a malformed answer or expression, or when nothing is selected;
// UploaderLimitError for an answer or expression beyond the limits above, or when `budget`
// cannot pay for parsing the answer.
std::string XmlAnswerValue(const std::string& answer, const std::string& xpath,
                           ReadingBudget& budget);

// Checks that `pattern` compiles; throws UploaderError saying why not.
void CheckRegex(const std::string& pattern);

// The text of `group` (a number, a name, or empty for the whole match) of the first match of
// `pattern` in `subject`. The search takes its steps from `budget` and its memory is bounded,
// so a hostile answer cannot hang or crash the program. Throws UploaderError when nothing
// matches or the group is unknown, UploaderLimitError when the budget runs out first.
std::string RegexGroup(const std::string& pattern, const std::string& group,
                       const std::string& subject, ReadingBudget& budget);

}  // namespace quill
