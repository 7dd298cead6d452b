#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/prompts.h"

namespace quill {

// Message boxes and dialogs, owned by `parent` (may be null, or set later). Message boxes
// carry `messageTitle` (the application title); every other dialog its own caption. Every
// text is shown as written, never as markup (see plain_text.h).
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(const std::string& messageTitle, QWidget* parent = nullptr)
        : messageTitle_(QString::fromStdString(messageTitle)), parent_(parent) {}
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
    // A modal message box; returns the button pressed.
    int ShowBox(QMessageBox::Icon icon, const std::string& text,
                QMessageBox::StandardButtons buttons);

    QString messageTitle_;
    QPointer<QWidget> parent_;
};

}  // namespace quill
