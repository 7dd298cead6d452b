#include "capture/capture_flow.h"

#include <utility>

namespace quill {

bool CaptureFlow::ModeCheck() {
    if (d_.window.Mode().None()) {
        d_.prompts.ShowMessage("You must select at least 1 capture/upload option");
        return false;
    }
    return true;
}

void CaptureFlow::RequestArea() {
    if (!ModeCheck()) {
        return;
    }
    if (d_.window.PopupMenu2Tag() != 1) {
        d_.prompts.ShowMessage(
            "Usage hints: select an area of the screen by holding the left mouse button. Use ESC "
            "or right-click to cancel");
        d_.window.SetPopupMenu2Tag(1);
    }
    d_.window.MoveOutOfTheWay();
    Arm(CaptureKind::Area, "[capture]");
}

void CaptureFlow::RequestClipboard() {
    if (!ModeCheck()) {
        return;
    }
    Arm(CaptureKind::Clipboard, "(clipboard)");
}

void CaptureFlow::RequestPickedWindow() {
    if (!ModeCheck()) {
        return;
    }
    dwmWindow_ = 0;
    if (d_.choice.pickWindow) {
        dwmWindow_ = d_.choice.pickWindow().value_or(0);
    }
    if (dwmWindow_ == 0) {
        return;  // cancelled
    }
    d_.window.MoveOutOfTheWay();
    Arm(CaptureKind::PickedWindow, "(window)");
}

void CaptureFlow::RequestHotkeyArming() {
    if (ModeCheck() && d_.choice.armHotkey) {
        d_.choice.armHotkey();
    }
}

void CaptureFlow::HotkeyFired() {
    Arm(CaptureKind::ActiveWindow, "(window)");
}

void CaptureFlow::Request(CaptureKind kind) {
    switch (kind) {
        case CaptureKind::Area:
            RequestArea();
            break;
        case CaptureKind::Clipboard:
            RequestClipboard();
            break;
        case CaptureKind::PickedWindow:
            RequestPickedWindow();
            break;
        case CaptureKind::ActiveWindow:
            if (ModeCheck()) {
                HotkeyFired();
            }
            break;
        case CaptureKind::None:
            break;
    }
}

void CaptureFlow::Arm(CaptureKind kind, const char* label) {
    kind_ = kind;
    d_.uploads.SetLastFileName(label);
    d_.timer.Enable();
}

void CaptureFlow::Tick() {
    d_.timer.Disable();
    switch (kind_) {
        case CaptureKind::Area:
            d_.routines.area();
            break;
        case CaptureKind::Clipboard:
            d_.routines.clipboard();
            break;
        case CaptureKind::PickedWindow:
            // Cleared in either case, also when the capture fails.
            if (const WindowId picked = std::exchange(dwmWindow_, 0);
                picked != 0 && d_.routines.window) {
                d_.routines.window(picked);
            }
            break;
        case CaptureKind::ActiveWindow:
            if (d_.routines.activeWindow) {
                d_.routines.activeWindow();
            }
            break;
        case CaptureKind::None:
            break;
    }
}

}  // namespace quill
