#pragma once

#include <vector>

#include "platform/window_system.h"

namespace quill {

// The windows a taskbar shows, in the order given (top of the stacking order first):
// normal or untyped windows that are transient for no other window and do not ask to be
// left off the taskbar. Minimised windows stay in.
std::vector<StackedWindow> TaskbarWindows(const std::vector<StackedWindow>& stacked);

// The window that stands for the desktop: the topmost window that draws the desktop, else
// `root`.
WindowId DesktopWindow(const std::vector<StackedWindow>& stacked, WindowId root);

}  // namespace quill
