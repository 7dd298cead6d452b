#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/placeholder_prompts.h"
#include "upload/custom/answer_reading.h"

namespace quill {

// The server's answer that answer placeholders read.
struct TemplateAnswer {
    std::string body;
    std::string url;                       // the final address, after redirects
    std::vector<std::string> headerLines;  // status line first
};

struct TemplateContext {
    std::string fileName;                    // the picture's name without its folder
    const TemplateAnswer* answer = nullptr;  // none while the request is being built
    std::vector<std::string> regexList;      // for $regex:N,G$
    PlaceholderPrompts* prompts = nullptr;   // none: interactive placeholders fail
    // Applied to each value put in place of a placeholder (JSON or XML escaping in bodies).
    std::function<std::string(const std::string&)> escape;
    // Picks one of `count` choices for {random:...}; default: uniformly at random.
    std::function<size_t(size_t count)> pick;
    // Shared by every lookup in the answer (JSON, XML, regular expressions) of all the texts
    // read from one answer; none: each expansion has a budget of its own.
    ReadingBudget* budget = nullptr;
    // Runs one lookup (parsing and searching the answer) and gives its result: the program
    // runs it on a worker while the window's thread waits. None: on the caller's thread.
    // Interactive placeholders are always asked on the caller's thread.
    std::function<std::string(const std::function<std::string()>& lookup)> runLookup;
};

// Placeholders nest at most this deep ("{base64:{base64:{filename}}}" is three levels), and
// one expansion produces at most this many bytes at all its levels together: beyond them,
// a short file would fill the memory ({base64:...} grows its text by a third at each level).
inline constexpr int kMaxPlaceholderNesting = 8;
inline constexpr size_t kMaxExpandedBytes = 32u << 20;

// Replaces the placeholders of `text`. Two syntaxes are read: "$name:argument$" (older
// files) when the text holds one of its placeholders, else "{name:argument}" with
// arguments split at "|", placeholders nested inside arguments, and "\" escaping
// "{", "}", "|" and "\". A "{" that does not start a known placeholder stays as it is, so
// JSON bodies pass through. Throws UploaderError for a malformed placeholder, an answer
// placeholder without an answer, or a failed lookup; UploaderLimitError past the limits above
// or the reading budget.
std::string ExpandTemplate(const std::string& text, const TemplateContext& ctx);

// The Base64 form of `bytes` (standard alphabet, padded).
std::string Base64Encode(const std::string& bytes);

}  // namespace quill
