/*
 * Declares StreamPrompts, a Prompts implementation over one output stream given at construction;
 * it has no state besides that stream, so any number of calls in any order behave the same.
 */
#pragma once

#include <ostream>

#include "platform/prompts.h"

namespace quill {

// Prompts without a screen: every text goes to `err`; questions are answered No and
// dialogs cancelled.
class StreamPrompts : public Prompts {
public:
    // Holds only a reference to `err`, which must outlive these prompts; nothing is flushed here
    // beyond what the stream does.
    explicit StreamPrompts(std::ostream& err) : err_(err) {}
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    InputResult InputLine(const std::string& caption, const std::string& prompt,
                          const std::string& initial, int maxLength) override;
    std::vector<std::string> OpenFiles(const std::string& title,
                                       const std::string& filter) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::string& filter,
                                        const std::string& suggestedName) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override;

private:
    std::ostream& err_;
};

}  // namespace quill
