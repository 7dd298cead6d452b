/*
 * Makes labels and tool tips show text from outside literally instead of as rich text.
 */
#include "platform/qt/plain_text.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace quill {

void ShowAsPlainText(QLabel& label) {
    label.setTextFormat(Qt::PlainText);
    label.setOpenExternalLinks(false);
    // Clears only the link flags, leaving other interaction, such as selection, as it was.
    label.setTextInteractionFlags(label.textInteractionFlags() &
                                  ~(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
}

void ShowLabelsAsPlainText(QWidget& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        ShowAsPlainText(*label);
    }
}

QString PlainToolTip(const QString& text) {
    // Escapes the text into a rich-text paragraph, while an empty text stays empty.
    return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

}  // namespace quill
