#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quill {

// Asks the user for the values of an uploader's interactive placeholders: dialogs in the
// GUI, a recording fake in tests. Nothing means the user cancelled.
class PlaceholderPrompts {
public:
    virtual ~PlaceholderPrompts() = default;
    virtual std::optional<std::string> AskText(const std::string& title,
                                               const std::string& initial) = 0;
    virtual std::optional<std::string> AskChoice(const std::string& title,
                                                 const std::vector<std::string>& choices) = 0;
};

}  // namespace quill
