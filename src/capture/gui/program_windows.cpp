/*
 * Minimises the program's shown top-level windows at arming and puts them back after a capture,
 * remembering each one by QPointer.
 */
#include "capture/gui/program_windows.h"

#include <QApplication>

namespace quill {

void ProgramWindows::MinimiseAll() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Hidden, already minimised, popup and tooltip windows are skipped, so RestoreAll touches
        // only what this call minimised.
        if (!window->isVisible() || window->isMinimized() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip) {
            continue;
        }
        windows_.emplace_back(window);
        window->showMinimized();
    }
    minimised_ = true;
}

void ProgramWindows::RestoreAll() {
    if (!minimised_) {
        return;
    }
    minimised_ = false;
    for (const QPointer<QWidget>& window : windows_) {
        // A window destroyed meanwhile reads as null, and one the user already restored is left
        // alone.
        if (window != nullptr && window->isMinimized()) {
            window->showNormal();
        }
    }
    windows_.clear();
    if (bringForward_) {
        bringForward_();
    }
}

}  // namespace quill
