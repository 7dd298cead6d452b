#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/prompts.h"

namespace quill {

// Message boxes and dialogs, owned by `parent` (may be null, or set later).
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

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
    QPointer<QWidget> parent_;
};

}  // namespace quill
