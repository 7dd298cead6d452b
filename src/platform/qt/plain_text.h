#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace quill {

// Much of what the windows show comes from outside: server answers and reason phrases,
// uploader files, file names, window titles, configured addresses. Qt reads a text that
// looks like markup as rich text, so whoever wrote it could style the window and put in a
// link that reads one address and opens another. These show such texts as written.

// The label shows its text literally, and no link in it can be followed.
void ShowAsPlainText(QLabel& label);

// The same for every label of `dialog` (an input dialog's prompt).
void ShowLabelsAsPlainText(QWidget& dialog);

// A tool tip that shows `text` as written (tool tips have no format of their own).
QString PlainToolTip(const QString& text);

}  // namespace quill
