#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quill {

// Modal questions and messages: message boxes and dialogs in the GUI, standard error when
// headless, a recording fake in tests.
class Prompts {
public:
    virtual ~Prompts() = default;
    // A modal message box with a short fixed text.
    virtual void ShowMessage(const std::string& text) = 0;
    // The standard error box for an unexpected error's text.
    virtual void ShowError(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& text) = 0;

    struct InputResult {
        bool accepted = false;
        std::string text;  // what the field held when the dialog closed, also after Cancel
    };
    virtual InputResult InputLine(const std::string& caption, const std::string& prompt,
                                  const std::string& initial, int maxLength) = 0;

    // File dialogs; `filter` uses Qt's form ("Pictures (*.png *.jpg);;All files (*)").
    virtual std::vector<std::string> OpenFiles(const std::string& title,
                                               const std::string& filter) = 0;
    virtual std::optional<std::string> SaveFile(const std::string& title, const std::string& filter,
                                                const std::string& suggestedName) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& start) = 0;
};

}  // namespace quill
