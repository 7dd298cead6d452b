/*
 * Implements the screenless prompts: message, error and question texts each pass through
 * PrintableText and go to err_ on a line of their own, AskYesNo always answers false, and every
 * input, file and folder dialog returns an empty result without writing anything.
 */
#include "platform/headless/stream_prompts.h"

#include "support/terminal_text.h"

namespace quill {

// Texts may carry what a server sent (a reason phrase): they reach the terminal cleaned.
void StreamPrompts::ShowMessage(const std::string& text) {
    err_ << PrintableText(text) << '\n';
}
void StreamPrompts::ShowError(const std::string& text) {
    err_ << PrintableText(text) << '\n';
}
bool StreamPrompts::AskYesNo(const std::string& text) {
    err_ << PrintableText(text) << '\n';
    // The question is printed but no input is read, so every caller takes its No branch.
    return false;
}
Prompts::InputResult StreamPrompts::InputLine(const std::string&, const std::string&,
                                              const std::string&, int) {
    return {};
}
std::vector<std::string> StreamPrompts::OpenFiles(const std::string&, const std::string&) {
    return {};
}
std::optional<std::string> StreamPrompts::SaveFile(const std::string&, const std::string&,
                                                   const std::string&) {
    return std::nullopt;
}
std::optional<std::string> StreamPrompts::ChooseFolder(const std::string&, const std::string&) {
    return std::nullopt;
}

}  // namespace quill
