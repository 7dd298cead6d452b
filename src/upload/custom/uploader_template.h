#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/placeholder_prompts.h"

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
};

// Replaces the placeholders of `text`. Two syntaxes are read: "$name:argument$" (older
// files) when the text holds one of its placeholders, else "{name:argument}" with
// arguments split at "|", placeholders nested inside arguments, and "\" escaping
// "{", "}", "|" and "\". A "{" that does not start a known placeholder stays as it is, so
// JSON bodies pass through. Throws UploaderError for a malformed placeholder, an answer
// placeholder without an answer, or a failed lookup.
std::string ExpandTemplate(const std::string& text, const TemplateContext& ctx);

// The Base64 form of `bytes` (standard alphabet, padded).
std::string Base64Encode(const std::string& bytes);

}  // namespace quill
