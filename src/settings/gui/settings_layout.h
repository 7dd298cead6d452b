#pragma once

#include <QWidget>

namespace quill {

// Creates the settings window's controls (object names = option names) at their places,
// with their captions, defaults and hints. The picker button is named SpeedButton5.
void BuildSettingsControls(QWidget& form);

}  // namespace quill
