#include "capture/capture_flow.h"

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

void CaptureFlow::Request(CaptureKind kind) {
    switch (kind) {
        case CaptureKind::Area:
            RequestArea();
            break;
        case CaptureKind::Clipboard:
            RequestClipboard();
            break;
        case CaptureKind::PickedWindow:
        case CaptureKind::ActiveWindow:
            ModeCheck();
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
        case CaptureKind::ActiveWindow:
        case CaptureKind::None:
            break;
    }
}

}  // namespace quill
