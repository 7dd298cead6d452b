/*
 * Reads values out of an upload answer in three ways: a JSON path over a depth-bounded parse, an
 * XPath over a pugixml tree held to fixed size, node and depth limits, and a PCRE2 search for one
 * capture group. Every lookup draws on one ReadingBudget that the caller shares across an answer:
 * a parse pays one unit per answer byte up front, and a search pays through a callout at each
 * pattern item. Malformed input throws UploaderError, while a passed limit or an empty budget
 * throws UploaderLimitError, so callers can tell the two apart.
 */
#include "upload/custom/answer_reading.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "upload/custom/custom_uploader.h"

namespace quill {

namespace {

using json = nlohmann::ordered_json;

// Compared with the depth the JSON parser reports at each event; one level more makes
// ParseJsonBounded throw.
constexpr int kMaxJsonDepth = 256;
// Backtracking steps at one start position and heap for one regular-expression search; the
// steps over all start positions together come from the ReadingBudget.
constexpr uint32_t kRegexMatchLimit = 10'000'000;
constexpr uint32_t kRegexHeapLimitKiB = 64 * 1024;

// One step of a parsed JSON path: an array index in `position` when `index` is set, otherwise an
// object key in `key`.
struct PathStep {
    bool index = false;
    size_t position = 0;
    std::string key;
};

[[noreturn]] void BadPath(const std::string& path) {
    throw UploaderError("JSON path \"" + path + "\" is malformed");
}

// Splits a path into steps from left to right. A leading "$" and then "." are skipped, and an
// empty rest is malformed. "[" opens either a quoted key, read up to the same quote, which must be
// followed at once by "]", or an index of one to nine digits, so std::stoul cannot overflow. Any
// other run up to the next "." or "[" is a key. Example: "$.a[2]['b.c']" gives key "a", index 2,
// key "b.c".
std::vector<PathStep> ParsePath(const std::string& path) {
    std::vector<PathStep> steps;
    size_t i = path.rfind('$', 0) == 0 ? 1 : 0;
    if (i < path.size() && path[i] == '.') {
        ++i;
    }
    if (i >= path.size()) {
        BadPath(path);
    }
    while (i < path.size()) {
        if (path[i] == '[') {
            const char quote = i + 1 < path.size() ? path[i + 1] : '\0';
            if (quote == '\'' || quote == '"') {
                const size_t close = path.find(quote, i + 2);
                if (close == std::string::npos || close + 1 >= path.size() ||
                    path[close + 1] != ']') {
                    BadPath(path);
                }
                steps.push_back({false, 0, path.substr(i + 2, close - i - 2)});
                i = close + 2;
            } else {
                const size_t close = path.find(']', i);
                const std::string digits =
                    close == std::string::npos ? "" : path.substr(i + 1, close - i - 1);
                if (digits.empty() || digits.size() > 9 ||
                    digits.find_first_not_of("0123456789") != std::string::npos) {
                    BadPath(path);
                }
                steps.push_back({true, std::stoul(digits), {}});
                i = close + 1;
            }
        } else {
            const size_t end = std::min(path.find_first_of(".[", i), path.size());
            if (end == i) {
                BadPath(path);
            }
            steps.push_back({false, 0, path.substr(i, end - i)});
            i = end;
        }
        // A step is followed by the end, "[" or "." and a name.
        if (i < path.size() && path[i] == '.') {
            ++i;
            if (i >= path.size() || path[i] == '.' || path[i] == '[') {
                BadPath(path);
            }
        } else if (i < path.size() && path[i] != '[') {
            BadPath(path);
        }
    }
    return steps;
}

// Invalid UTF-8 in an object or list is replaced rather than making dump throw.
std::string Show(const json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_null()) {
        return {};
    }
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string RegexErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(code, buffer, sizeof buffer);
    return reinterpret_cast<const char*>(buffer);
}

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using Code = std::unique_ptr<pcre2_code, CodeDeleter>;

// The whole length of `pattern` is passed, so a NUL byte inside it is part of the pattern; a
// failure reports PCRE2's message and the offset where it stopped.
Code Compile(const std::string& pattern, uint32_t options = 0) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                            &error, &offset, nullptr));
    if (!code) {
        throw UploaderError("Regular expression \"" + pattern + "\" is malformed: " +
                            RegexErrorText(error) + " at offset " + std::to_string(offset));
    }
    return code;
}

// Called by PCRE2 before every item of the pattern (automatic callouts), at every start
// position: pays one unit per step and one per character the search moved over since the
// last step, so that a possessive run over the answer costs what it scans.
struct SearchSteps {
    ReadingBudget& budget;
    PCRE2_SIZE lastPosition = 0;
    bool exhausted = false;
};

// Charges one unit plus the distance from the last callout's position in either direction, so
// going back on backtracking or at a new start position also costs. Example: last at 10, now at 4,
// pays 1 + 6 = 7. `exhausted` records that the budget, not the search itself, ended the match.
int PayForStep(pcre2_callout_block* block, void* data) {
    auto& steps = *static_cast<SearchSteps*>(data);
    const PCRE2_SIZE at = block->current_position;
    const PCRE2_SIZE moved =
        at > steps.lastPosition ? at - steps.lastPosition : steps.lastPosition - at;
    steps.lastPosition = at;
    if (!steps.budget.TrySpend(1 + moved)) {
        steps.exhausted = true;
        return PCRE2_ERROR_CALLOUT;  // any negative value ends the search
    }
    return 0;
}

[[noreturn]] void OutOfLimits(const std::string& why) {
    throw UploaderLimitError("The answer could not be read within limits: " + why);
}

// Refuses expressions whose work could grow past any budget (see kMaxXPathLength). Texts
// in quotes are skipped.
void CheckXPathSize(const std::string& xpath) {
    if (xpath.size() > kMaxXPathLength) {
        OutOfLimits("the XPath is longer than " + std::to_string(kMaxXPathLength) + " characters");
    }
    // `depth` counts open predicate brackets outside quotes, and a quote closes only at the same
    // character, so "//a[@id='x/y']" passes while "//a[b/c]" and "//a[b[1]]" are refused.
    int depth = 0;
    char quote = 0;
    for (size_t i = 0; i < xpath.size(); ++i) {
        const char c = xpath[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[' && ++depth > 1) {
            OutOfLimits("the XPath nests a predicate in a predicate");
        } else if (c == ']') {
            --depth;
        } else if (depth > 0 && (c == '/' || xpath.compare(i, 2, "::") == 0)) {
            OutOfLimits("the XPath has a path or an axis inside a predicate");
        }
    }
}

// Whether the document has more nodes (attributes included) or levels than allowed; stops
// counting at the first node too many.
bool BeyondXmlLimits(pugi::xml_document& doc) {
    // traverse stops as soon as for_each returns false. Each visit adds the node and its
    // attributes to `count`; depth() is 0 for the document's own children, so an element at
    // depth() 32 would be the 33rd level.
    struct Counter : pugi::xml_tree_walker {
        size_t count = 0;
        bool for_each(pugi::xml_node& node) override {
            count += 1 + static_cast<size_t>(
                             std::distance(node.attributes_begin(), node.attributes_end()));
            const bool tooDeep =
                node.type() == pugi::node_element && static_cast<unsigned>(depth()) >= kMaxXmlDepth;
            return count <= kMaxXmlNodes && !tooDeep;
        }
    } counter;
    return !doc.traverse(counter);
}

}  // namespace

// A refusal empties the budget, so after one lookup runs out every later TrySpend or Spend on it
// fails too. Spending exactly what is left succeeds and leaves 0. The stop flag is read with
// relaxed order, only to learn that it was set.
bool ReadingBudget::TrySpend(uint64_t units) {
    if (units > left_ || (stop_ != nullptr && stop_->load(std::memory_order_relaxed))) {
        left_ = 0;
        return false;
    }
    left_ -= units;
    return true;
}

void ReadingBudget::Spend(uint64_t units, const std::string& what) {
    if (!TrySpend(units)) {
        OutOfLimits(what + " takes more work than one answer may");
    }
}

// The callback sees every parse event with its depth and keeps each value by returning true;
// throwing from it aborts the parse. Parser errors and the depth error are both rethrown prefixed
// by `what`, for example "Uploader file: nested deeper than 256 levels".
json ParseJsonBounded(const std::string& text, const std::string& what) {
    auto bounded = [](int depth, json::parse_event_t, json&) {
        if (depth > kMaxJsonDepth) {
            throw UploaderError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        }
        return true;
    };
    try {
        return json::parse(text, bounded);
    } catch (const json::exception& e) {
        throw UploaderError(what + ": not valid JSON (" + e.what() + ")");
    } catch (const UploaderError& e) {
        throw UploaderError(what + ": " + e.what());
    }
}

// Walks from the root with a pointer into `document`, copying nothing. An index needs an array
// long enough, a key needs an object holding it; anything else throws naming the whole path.
// Example: on {"a":[{"b":5}]}, "a[0].b" gives "5" and "a[1]" throws.
std::string JsonPathValue(const json& document, const std::string& path) {
    const json* at = &document;
    for (const PathStep& step : ParsePath(path)) {
        if (step.index) {
            if (!at->is_array() || step.position >= at->size()) {
                at = nullptr;
            } else {
                at = &(*at)[step.position];
            }
        } else if (at->is_object() && at->contains(step.key)) {
            at = &(*at)[step.key];
        } else {
            at = nullptr;
        }
        if (at == nullptr) {
            throw UploaderError("The answer has nothing at JSON path \"" + path + "\"");
        }
    }
    return Show(*at);
}

std::string JsonAnswerValue(const std::string& answer, const std::string& path,
                            ReadingBudget& budget) {
    // The bytes are paid for before parsing, so an answer larger than what is left fails unparsed.
    budget.Spend(answer.size(), "parsing the JSON answer");
    return JsonPathValue(ParseJsonBounded(answer, "The answer"), path);
}

std::string XmlAnswerValue(const std::string& answer, const std::string& xpath,
                           ReadingBudget& budget) {
    // Checks go from cheapest to costliest: answer size and XPath shape before paying and parsing,
    // node and depth counts before any XPath is evaluated.
    if (answer.size() > kMaxXmlAnswerBytes) {
        OutOfLimits("the XML answer is larger than " + std::to_string(kMaxXmlAnswerBytes >> 10) +
                    " KiB");
    }
    CheckXPathSize(xpath);
    budget.Spend(answer.size(), "parsing the XML answer");
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(answer.data(), answer.size());
    if (!parsed) {
        throw UploaderError(std::string("The answer is not valid XML (") + parsed.description() +
                            ")");
    }
    if (BeyondXmlLimits(doc)) {
        OutOfLimits("the XML answer has more than " + std::to_string(kMaxXmlNodes) + " nodes or " +
                    std::to_string(kMaxXmlDepth) + " levels");
    }
    try {
        pugi::xpath_query query(xpath.c_str());
        // A node set that selects nothing is an error rather than an empty text; for a node set
        // evaluate_string gives the string value of its first node in document order.
        if (query.return_type() == pugi::xpath_type_node_set &&
            query.evaluate_node_set(doc).empty()) {
            throw UploaderError("The answer has nothing at XPath \"" + xpath + "\"");
        }
        return query.evaluate_string(doc);
    } catch (const pugi::xpath_exception& e) {
        throw UploaderError("XPath \"" + xpath + "\" is malformed: " + e.what());
    }
}

void CheckRegex(const std::string& pattern) {
    Compile(pattern);
}

std::string RegexGroup(const std::string& pattern, const std::string& group,
                       const std::string& subject, ReadingBudget& budget) {
    // Automatic callouts make PayForStep run before each pattern item, so the budget, not only the
    // match limit, bounds the search.
    Code code = Compile(pattern, PCRE2_AUTO_CALLOUT);
    int number = 0;
    if (!group.empty()) {
        // Up to five digits is a group number; anything else is looked up as a name, which gives a
        // negative number when unknown. Both are checked against the capture count, so 0, the
        // whole match, always passes.
        if (group.find_first_not_of("0123456789") == std::string::npos && group.size() < 6) {
            number = std::stoi(group);
        } else {
            number = pcre2_substring_number_from_name(code.get(),
                                                      reinterpret_cast<PCRE2_SPTR>(group.c_str()));
        }
        uint32_t groups = 0;
        pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
        if (number < 0 || static_cast<uint32_t>(number) > groups) {
            throw UploaderError("Regular expression \"" + pattern + "\" has no group \"" + group +
                                "\"");
        }
    }
    std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(
        pcre2_match_context_create(nullptr), &pcre2_match_context_free);
    pcre2_set_match_limit(context.get(), kRegexMatchLimit);
    pcre2_set_heap_limit(context.get(), kRegexHeapLimitKiB);
    SearchSteps steps{budget};
    pcre2_set_callout(context.get(), &PayForStep, &steps);
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
    const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                               subject.size(), 0, 0, match.get(), context.get());
    // Checked before `rc`, because a callout refusal ends the match with a negative code that
    // would otherwise read as a generic failure.
    if (steps.exhausted) {
        OutOfLimits("the regular expression \"" + pattern +
                    "\" gave up on the answer: it takes too many steps");
    }
    if (rc == PCRE2_ERROR_NOMATCH) {
        throw UploaderError("Regular expression \"" + pattern + "\" does not match the answer");
    }
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT) {
        OutOfLimits("the regular expression \"" + pattern +
                    "\" gave up on the answer: " + RegexErrorText(rc));
    }
    if (rc < 0) {
        throw UploaderError("Regular expression \"" + pattern +
                            "\" gave up on the answer: " + RegexErrorText(rc));
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.get());
    const PCRE2_SIZE start = ovector[2 * number];
    const PCRE2_SIZE end = ovector[2 * number + 1];
    // `rc` is one more than the highest group that was set, so any higher group took no part.
    // Example: "id=(\d+)" on "id=42" with group "1" gives offsets 3 and 5, so "42".
    if (number >= rc || start == PCRE2_UNSET) {
        return {};  // the group took no part in the match
    }
    return subject.substr(start, end - start);
}

}  // namespace quill
