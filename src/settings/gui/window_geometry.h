#pragma once

#include <QWidget>
#include <optional>

#include "settings/window_placement.h"

namespace quill {

// The screen a window is on: its logical DPI (the PixelsPerInch rule) and size.
ScreenInfo ScreenInfoOf(const QWidget& window);

// The window's outer rectangle, frame included.
Rect NormalRectOf(const QWidget& window);

// `stored`, when the window placed there lies on one of the monitors; else nothing, and
// the window keeps its designed place.
std::optional<Point> OnSomeMonitor(const QWidget& window, std::optional<Point> stored);

}  // namespace quill
