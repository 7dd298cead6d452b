#pragma once

#include <QWidget>

#include "settings/window_placement.h"

namespace quill {

// The screen a window is on: its logical DPI (the PixelsPerInch rule) and size.
ScreenInfo ScreenInfoOf(const QWidget& window);

// The window's outer rectangle (left, top, right, bottom).
WindowRect NormalRectOf(const QWidget& window);

}  // namespace quill
