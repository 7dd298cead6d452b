#include "platform/qt/qt_placeholder_prompts.h"

#include <QInputDialog>
#include <QStringList>

namespace quill {

std::optional<std::string> QtPlaceholderPrompts::AskText(const std::string& title,
                                                         const std::string& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(
        parent_, QString::fromStdString(title), QString::fromStdString(title) + QStringLiteral(":"),
        QLineEdit::Normal, QString::fromStdString(initial), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text.toStdString();
}

std::optional<std::string> QtPlaceholderPrompts::AskChoice(
    const std::string& title, const std::vector<std::string>& choices) {
    QStringList items;
    for (const std::string& choice : choices) {
        items << QString::fromStdString(choice);
    }
    bool ok = false;
    const QString item = QInputDialog::getItem(parent_, QString::fromStdString(title),
                                               QString::fromStdString(title) + QStringLiteral(":"),
                                               items, 0, false, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return item.toStdString();
}

}  // namespace quill
