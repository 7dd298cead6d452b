#pragma once

#include <QWidget>

namespace quill {

// The mode text: the hint of Label7 and of both mode buttons.
extern const char* const kModeHint;

// Creates the main window's controls (object names = control names) at their designed
// places, with their captions and hints: the tool buttons, service and status line
// (BuildCommandArea), the preview and links (BuildPreviewArea), and the log area with
// `logList` as ListView1, or a placeholder list when it is null (BuildLogArea).
void BuildCommandArea(QWidget& form);
void BuildPreviewArea(QWidget& form);
void BuildLogArea(QWidget& form, QWidget* logList);

}  // namespace quill
