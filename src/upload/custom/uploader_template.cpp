/*
 * Fills the placeholders in an uploader's texts, in one of two syntaxes: nested "{name:arg|arg}"
 * or the older "$name:arg$", which does not nest. ExpandTemplate uses the older syntax when any
 * "$" in the text opens a known name, and the brace syntax otherwise. Each call makes one
 * Expander, which tracks the bytes produced across all nesting levels, the nesting depth and a
 * reading budget spent by the answer lookups. Placeholders that read the server's answer fail when
 * the context has none, and input placeholders fail without a prompt handler. Only top-level
 * values go through the context's escape function; arguments are expanded unescaped.
 */
#include "upload/custom/uploader_template.h"

#include <array>
#include <random>
#include <string_view>

#include "support/text_search.h"
#include "upload/custom/answer_reading.h"
#include "upload/custom/custom_uploader.h"

namespace quill {

namespace {

// Only these names start a placeholder; "{other}" or "$other$" stays literal text.
constexpr std::array<std::string_view, 12> kNames = {
    "json",     "xml",    "regex",  "response", "responseurl", "header",
    "filename", "random", "base64", "input",    "prompt",      "select"};

bool KnownName(std::string_view name) {
    for (std::string_view known : kNames) {
        if (name == known) {
            return true;
        }
    }
    return false;
}

// Lowercase ASCII letters and digits only, so "{JSON:a}" is not a placeholder.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsEscapable(char c) {
    return c == '{' || c == '}' || c == '|' || c == '\\';
}

// Splits on "|" only at brace depth 0, so "a|{select:b|c}" gives the pieces "a" and
// "{select:b|c}". Escaped pairs are kept with their backslash, so "x\|y|z" gives "x\|y" and "z".
// Empty input gives one empty piece.
std::vector<std::string> SplitArguments(std::string_view raw) {
    std::vector<std::string> pieces(1);
    int depth = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\\' && i + 1 < raw.size() && IsEscapable(raw[i + 1])) {
            pieces.back().append(raw.substr(i, 2));  // unescaped when the piece is expanded
            ++i;
            continue;
        }
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        if (c == '|' && depth == 0) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

class Expander {
public:
    // Lookups spend the context's budget when it supplies one, and otherwise a budget owned by
    // this expansion.
    explicit Expander(const TemplateContext& ctx)
        : ctx_(ctx), budget_(ctx.budget != nullptr ? *ctx.budget : ownBudget_) {}

    // A "{" that does not start a known placeholder is copied literally, as is a backslash before
    // any character other than the four escapable ones. Example: "a\{b" becomes "a{b". Only
    // placeholder values are escaped, not the literal text around them.
    std::string Braces(std::string_view text, bool escapeValues) {
        std::string out;
        size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\\' && i + 1 < text.size() && IsEscapable(text[i + 1])) {
                Append(out, text.substr(i + 1, 1));
                i += 2;
            } else if (c == '{' && StartsPlaceholder(text, i + 1)) {
                std::string value = BracePlaceholder(text, i);
                Append(out, escapeValues && ctx_.escape ? ctx_.escape(value) : value);
            } else {
                Append(out, text.substr(i, 1));
                ++i;
            }
        }
        return out;
    }

    // No nesting here: regex splits its argument on ",", random, select and prompt split on "|",
    // and the others take it whole. Evaluate gets older=true, so "$regex:1,2$" uses RegexList
    // entry 1 with group "2". "\$" gives "$".
    std::string Dollars(std::string_view text, bool escapeValues) {
        std::string out;
        size_t i = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\\' && i + 1 < text.size() && text[i + 1] == '$') {
                Append(out, "$");
                i += 2;
                continue;
            }
            const size_t close = c == '$' ? DollarEnd(text, i) : std::string_view::npos;
            if (close == std::string_view::npos) {
                Append(out, text.substr(i, 1));
                ++i;
                continue;
            }
            std::string_view inner = text.substr(i + 1, close - i - 1);
            // Without a colon the whole inner text is the name and there is no argument.
            const size_t colon = inner.find(':');
            const std::string name(inner.substr(0, colon));
            const std::string argument(colon == std::string_view::npos ? std::string_view()
                                                                       : inner.substr(colon + 1));
            std::vector<std::string> args;
            if (name == "regex") {
                args = SplitAt(argument, ',');
            } else if (name == "random" || name == "select" || name == "prompt") {
                args = SplitAt(argument, '|');
            } else {
                args = {argument};
            }
            std::string value = Evaluate(name, args, colon != std::string_view::npos, true);
            Append(out, escapeValues && ctx_.escape ? ctx_.escape(value) : value);
            i = close + 1;
        }
        return out;
    }

    // Whether `$` at `at` opens a placeholder of the older syntax; its closing `$` if so.
    static size_t DollarEnd(std::string_view text, size_t at) {
        size_t j = at + 1;
        while (j < text.size() && IsNameChar(text[j])) {
            ++j;
        }
        if (j == at + 1 || j >= text.size() || (text[j] != ':' && text[j] != '$') ||
            !KnownName(text.substr(at + 1, j - at - 1))) {
            return std::string_view::npos;
        }
        return text.find('$', j);  // the placeholder's own `$` when it has no argument
    }

private:
    // Every byte put into any level's text counts towards kMaxExpandedBytes.
    void Append(std::string& out, std::string_view piece) {
        produced_ += piece.size();
        if (produced_ > kMaxExpandedBytes) {
            // Shifting by 20 shows the limit in MiB.
            throw UploaderLimitError("The placeholders fill in more than " +
                                     std::to_string(kMaxExpandedBytes >> 20) + " MiB of text");
        }
        out.append(piece);
    }

    // Runs one lookup in the answer where the context says.
    std::string Lookup(const std::function<std::string()>& lookup) const {
        return ctx_.runLookup ? ctx_.runLookup(lookup) : lookup();
    }

    // Needs at least one name character, then ":" or "}" before the text ends, and a known name;
    // "{json}" qualifies, "{ json}" does not.
    static bool StartsPlaceholder(std::string_view text, size_t at) {
        size_t j = at;
        while (j < text.size() && IsNameChar(text[j])) {
            ++j;
        }
        return j > at && j < text.size() && (text[j] == ':' || text[j] == '}') &&
               KnownName(text.substr(at, j - at));
    }

    // Has no escaping: n separators give n+1 parts, and empty text gives one empty part.
    static std::vector<std::string> SplitAt(const std::string& text, char separator) {
        std::vector<std::string> parts(1);
        for (char c : text) {
            if (c == separator) {
                parts.emplace_back();
            } else {
                parts.back() += c;
            }
        }
        return parts;
    }

    // Expands the placeholder whose "{" is at `at`; moves `at` past its "}".
    std::string BracePlaceholder(std::string_view text, size_t& at) {
        if (depth_ >= kMaxPlaceholderNesting) {
            throw UploaderLimitError("Placeholders are nested more than " +
                                     std::to_string(kMaxPlaceholderNesting) + " levels deep");
        }
        size_t j = at + 1;
        // StartsPlaceholder has already found a non-name character before the end, so this scan
        // stays inside the text.
        while (IsNameChar(text[j])) {
            ++j;
        }
        const std::string name(text.substr(at + 1, j - at - 1));
        const bool hasArgument = text[j] == ':';
        size_t k = j + (hasArgument ? 1 : 0);
        const size_t argStart = k;
        int depth = 0;
        // Finds the "}" that matches this placeholder by counting nested braces and skipping
        // escaped pairs.
        for (; k < text.size(); ++k) {
            if (text[k] == '\\' && k + 1 < text.size() && IsEscapable(text[k + 1])) {
                ++k;
            } else if (text[k] == '{') {
                ++depth;
            } else if (text[k] == '}') {
                if (depth == 0) {
                    break;
                }
                --depth;
            }
        }
        if (k >= text.size()) {
            throw UploaderError("Placeholder \"{" + name + "\" is not closed with \"}\"");
        }
        std::vector<std::string> args;
        if (hasArgument) {
            // depth_ is raised only while arguments are expanded, so it counts the placeholders
            // around the text being expanded.
            ++depth_;
            for (const std::string& piece : SplitArguments(text.substr(argStart, k - argStart))) {
                args.push_back(Braces(piece, false));
            }
            --depth_;
        }
        at = k + 1;
        return Evaluate(name, args, hasArgument, false);
    }

    // A null answer means the text belongs to the request, before any answer exists.
    const TemplateAnswer& Answer(const std::string& name) const {
        if (ctx_.answer == nullptr) {
            throw UploaderError("Placeholder \"" + name +
                                "\" reads the server's answer and cannot be used in the request");
        }
        return *ctx_.answer;
    }

    std::string Evaluate(const std::string& name, const std::vector<std::string>& args,
                         bool hasArgument, bool older) {
        // With an argument there is at least one piece, so need(1) in effect demands a non-empty
        // first argument.
        auto need = [&](size_t count) {
            if (!hasArgument || args.size() < count || args[0].empty()) {
                throw UploaderError("Placeholder \"" + name + "\" needs an argument");
            }
        };
        if (name == "response")
            return Answer(name).body;
        if (name == "responseurl")
            return Answer(name).url;
        if (name == "filename")
            return ctx_.fileName;
        if (name == "json") {
            need(1);
            const std::string& body = Answer(name).body;
            return Lookup([&] { return JsonAnswerValue(body, args[0], budget_); });
        }
        if (name == "xml") {
            need(1);
            const std::string& body = Answer(name).body;
            return Lookup([&] { return XmlAnswerValue(body, args[0], budget_); });
        }
        if (name == "header") {
            need(1);
            return HeaderValue(Answer(name).headerLines, args[0]);
        }
        if (name == "regex") {
            need(1);
            const TemplateAnswer& answer = Answer(name);
            // Without a second argument the group is empty.
            const std::string group = args.size() > 1 ? args[1] : "";
            if (!older) {
                return Lookup([&] { return RegexGroup(args[0], group, answer.body, budget_); });
            }
            const std::string& n = args[0];
            // Accepts digits only, under 6 of them, so stoul cannot overflow. Zero, a non-number
            // or an index beyond RegexList is refused; "$regex:2$" uses regexList[1].
            const bool number = n.size() < 6 && n.find_first_not_of("0123456789") == n.npos;
            const size_t index = number ? std::stoul(n) : 0;
            if (index == 0 || index > ctx_.regexList.size()) {
                throw UploaderError("Placeholder \"regex\" names no entry of RegexList: " + n);
            }
            const std::string& pattern = ctx_.regexList[index - 1];
            return Lookup([&] { return RegexGroup(pattern, group, answer.body, budget_); });
        }
        if (name == "random") {
            need(1);
            return args[Pick(args.size())];
        }
        if (name == "base64") {
            // Without an argument this encodes the empty string and yields "".
            return Base64Encode(hasArgument ? args[0] : "");
        }
        return Ask(name, args, hasArgument);
    }

    // Handles select, prompt and input. Select needs choices. Prompt takes its first argument as
    // the title (default "Input") and its second as the second text. Input uses the title "Input"
    // with its argument as the second text. A missing answer cancels the upload.
    std::string Ask(const std::string& name, const std::vector<std::string>& args,
                    bool hasArgument) {
        if (ctx_.prompts == nullptr) {
            throw UploaderError("This uploader asks for input (\"" + name +
                                "\"), which needs the program's window");
        }
        std::optional<std::string> answer;
        if (name == "select") {
            if (!hasArgument) {
                throw UploaderError("Placeholder \"select\" needs choices");
            }
            answer = ctx_.prompts->AskChoice("Select", args);
        } else if (name == "prompt") {
            answer = ctx_.prompts->AskText(hasArgument ? args[0] : "Input",
                                           args.size() > 1 ? args[1] : "");
        } else {
            answer = ctx_.prompts->AskText("Input", hasArgument ? args[0] : "");
        }
        if (!answer) {
            throw UploaderError("Upload cancelled: no value given for \"" + name + "\"");
        }
        return *answer;
    }

    // need(1) has ensured count is at least 1; the modulo keeps an injected picker in range, and
    // otherwise the index comes from a uniform draw on random_device.
    size_t Pick(size_t count) const {
        if (ctx_.pick) {
            return ctx_.pick(count) % count;
        }
        std::random_device device;
        return std::uniform_int_distribution<size_t>(0, count - 1)(device);
    }

    // Skips the first line and matches header names case-insensitively; the first match wins, with
    // leading spaces and tabs trimmed, so "Location:  /x" gives "/x".
    static std::string HeaderValue(const std::vector<std::string>& lines, const std::string& name) {
        const std::string wanted = AsciiLower(name);
        for (size_t i = 1; i < lines.size(); ++i) {
            const size_t colon = lines[i].find(':');
            if (colon != std::string::npos && AsciiLower(lines[i].substr(0, colon)) == wanted) {
                const size_t start = lines[i].find_first_not_of(" \t", colon + 1);
                return start == std::string::npos ? "" : lines[i].substr(start);
            }
        }
        return {};
    }

    const TemplateContext& ctx_;
    ReadingBudget ownBudget_;
    ReadingBudget& budget_;
    int depth_ = 0;  // placeholders around the text being expanded
    // Total bytes appended at every level of this expansion.
    size_t produced_ = 0;
};

// One known "$name:" or "$name$" anywhere switches the whole text to the older syntax, and its
// braces then stay literal.
bool UsesDollarSyntax(std::string_view text) {
    for (size_t i = text.find('$'); i != std::string_view::npos; i = text.find('$', i + 1)) {
        if (Expander::DollarEnd(text, i) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::string ExpandTemplate(const std::string& text, const TemplateContext& ctx) {
    Expander expander(ctx);
    return UsesDollarSyntax(text) ? expander.Dollars(text, true) : expander.Braces(text, true);
}

// Standard alphabet with "=" padding. Example: "M" is 77, so n = 77 << 16. n >> 18 = 19 gives "T",
// and (n >> 12) & 63 = 16 gives "Q", so the result is "TQ==".
std::string Base64Encode(const std::string& bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t n = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    if (i < bytes.size()) {
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        // One leftover byte gets two "=" and two leftover bytes get one.
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace quill
