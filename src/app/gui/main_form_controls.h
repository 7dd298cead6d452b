#pragma once

#include <QWidget>

namespace quill {

// Creates the main window's controls (object names = control names) at their designed
// places, with their captions and hints: the tool buttons, service and status line
// (BuildCommandArea), the preview with `preview` as Image1 (BuildPreviewArea), and the log
// area with `logArea` (the log panel, holding ListView1) at the log's place (BuildLogArea).
// Without a preview or a log panel, an empty picture or an empty list takes their place.
void BuildCommandArea(QWidget& form);
void BuildPreviewArea(QWidget& form, QWidget* preview);
void BuildLogArea(QWidget& form, QWidget* logArea);

}  // namespace quill
