#include "platform/headless/stream_prompts.h"

namespace quill {

void StreamPrompts::ShowMessage(const std::string& text) {
    err_ << text << '\n';
}
void StreamPrompts::ShowError(const std::string& text) {
    err_ << text << '\n';
}
bool StreamPrompts::AskYesNo(const std::string& text) {
    err_ << text << '\n';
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
