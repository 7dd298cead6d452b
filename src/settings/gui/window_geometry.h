#pragma once

#include <QWidget>

#include "settings/window_placement.h"

namespace quill {

// The screen a window is on: its logical DPI (the PixelsPerInch rule) and size.
ScreenInfo ScreenInfoOf(const QWidget& window);

// The window's outer rectangle (left, top, right, bottom).
WindowRect NormalRectOf(const QWidget& window);

// Runs `work` and shows any error's text in the standard error box; the program goes on.
template <typename Prompts, typename Work>
void Guarded(Prompts& prompts, Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        prompts.ShowError(e.what());
    }
}

}  // namespace quill
