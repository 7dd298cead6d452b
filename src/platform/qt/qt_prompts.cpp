/*
 * Shows the program's message boxes, line inputs and file dialogs with Qt, each one modal over
 * parent_. Message boxes go through ShowBox, which gives every box messageTitle_ and plain-text
 * labels; ShowMessage, ShowError and AskYesNo differ only in their icon and buttons. The file
 * dialogs use Qt's static helpers, and an empty answer becomes no value.
 */
#include "platform/qt/qt_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/qt/plain_text.h"

namespace quill {

namespace {
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
}  // namespace

int QtPrompts::ShowBox(QMessageBox::Icon icon, const std::string& text,
                       QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, messageTitle_, Q(text), buttons, parent_);
    // The texts carry what servers answered and files said (see plain_text.h).
    box.setTextFormat(Qt::PlainText);
    ShowLabelsAsPlainText(box);
    return box.exec();
}

void QtPrompts::ShowMessage(const std::string& text) {
    ShowBox(QMessageBox::Information, text, QMessageBox::Ok);
}

void QtPrompts::ShowError(const std::string& text) {
    ShowBox(QMessageBox::Critical, text, QMessageBox::Ok);
}

bool QtPrompts::AskYesNo(const std::string& text) {
    // Any button other than Yes, including closing the box, counts as no.
    return ShowBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

Prompts::InputResult QtPrompts::InputLine(const std::string& caption, const std::string& prompt,
                                          const std::string& initial, int maxLength) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(Q(caption));
    dialog.setLabelText(Q(prompt));
    ShowLabelsAsPlainText(dialog);
    dialog.setTextValue(Q(initial));
    // The line edit is looked up among the dialog's children; a maxLength of zero or less leaves
    // Qt's default limit.
    if (auto* edit = dialog.findChild<QLineEdit*>(); edit != nullptr && maxLength > 0) {
        edit->setMaxLength(maxLength);
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The text is returned even when the dialog is cancelled, with the flag set to false.
    return {accepted, dialog.textValue().toStdString()};
}

std::vector<std::string> QtPrompts::OpenFiles(const std::string& title, const std::string& filter) {
    std::vector<std::string> files;
    // A cancelled dialog gives an empty list.
    for (const QString& f : QFileDialog::getOpenFileNames(parent_, Q(title), {}, Q(filter))) {
        files.push_back(f.toStdString());
    }
    return files;
}

std::optional<std::string> QtPrompts::SaveFile(const std::string& title, const std::string& filter,
                                               const std::string& suggestedName) {
    const QString file =
        QFileDialog::getSaveFileName(parent_, Q(title), Q(suggestedName), Q(filter));
    // Qt answers a cancelled dialog with an empty string.
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return file.toStdString();
}

std::optional<std::string> QtPrompts::ChooseFolder(const std::string& title,
                                                   const std::string& start) {
    const QString folder = QFileDialog::getExistingDirectory(parent_, Q(title), Q(start));
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder.toStdString();
}

}  // namespace quill
