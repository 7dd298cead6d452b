/*
 * Asks for an uploader's placeholder values through modal QInputDialogs, either as free text or as
 * a pick from a fixed list. Both methods build a dialog on the stack over parent_ and hand it to
 * Ask. Ask sets the title and label, shows the labels as plain text, and returns the entered text,
 * or nothing when the dialog is cancelled.
 */
#include "platform/qt/qt_placeholder_prompts.h"

#include <QInputDialog>
#include <QStringList>

#include "platform/qt/plain_text.h"

namespace quill {

namespace {
// The title comes from the uploader file: the prompt shows it as written.
std::optional<std::string> Ask(QInputDialog& dialog, const std::string& title) {
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(title) + QStringLiteral(":"));
    ShowLabelsAsPlainText(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue().toStdString();
}
}  // namespace

std::optional<std::string> QtPlaceholderPrompts::AskText(const std::string& title,
                                                         const std::string& initial) {
    QInputDialog dialog(parent_);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(QString::fromStdString(initial));
    return Ask(dialog, title);
}

std::optional<std::string> QtPlaceholderPrompts::AskChoice(
    const std::string& title, const std::vector<std::string>& choices) {
    QStringList items;
    for (const std::string& choice : choices) {
        items << QString::fromStdString(choice);
    }
    QInputDialog dialog(parent_);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // With an empty list the combo box stays empty; otherwise the first choice is preselected.
    if (!items.isEmpty()) {
        dialog.setTextValue(items.front());
    }
    return Ask(dialog, title);
}

}  // namespace quill
