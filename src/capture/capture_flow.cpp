/*
 * Turns capture requests into one pending CaptureRequest and runs it on the timer's tick. Each
 * public request checks the mode and shows the area hint or the picker where its kind needs them.
 * Area and picked-window captures move the main window away, and Arm stores the request and
 * enables the timer. Tick then disables the timer and hands a copy of the pending request to the
 * routine of its kind.
 */
#include "capture/capture_flow.h"

#include <utility>

namespace quill {

bool CaptureFlow::ModeCheck(const CaptureRequest& request) {
    // A request that fixes its own mode is judged by that mode alone; otherwise the mode buttons
    // as they stand now decide.
    if (request.then.value_or(d_.window.Mode()).None()) {
        d_.prompts.ShowMessage("You must select at least 1 capture/upload option");
        return false;
    }
    return true;
}

void CaptureFlow::RequestArea() {
    Request(CaptureRequestFor(CaptureKind::Area));
}

void CaptureFlow::RequestArea(const CaptureRequest& request) {
    if (d_.window.AreaHintTag() != 1) {
        d_.prompts.ShowMessage(
            "Usage hints: select an area of the screen by holding the left mouse button. Use ESC "
            "or right-click to cancel");
        d_.window.SetAreaHintTag(1);
    }
    d_.window.MoveOutOfTheWay();
    Arm(request);
}

void CaptureFlow::RequestClipboard() {
    Request(CaptureRequestFor(CaptureKind::Clipboard));
}

void CaptureFlow::RequestPickedWindow() {
    Request(CaptureRequestFor(CaptureKind::PickedWindow));
}

void CaptureFlow::RequestPickedWindow(CaptureRequest request) {
    // The earlier pick is dropped first, so PickedWindow reports 0 while the picker runs and after
    // a cancel.
    pending_.window = 0;
    if (request.window == 0 && d_.choice.pickWindow) {
        request.window = d_.choice.pickWindow().value_or(0);
    }
    if (request.window == 0) {
        return;  // cancelled
    }
    d_.window.MoveOutOfTheWay();
    Arm(request);
}

void CaptureFlow::RequestHotkeyArming() {
    if (ModeCheck() && d_.choice.armHotkey) {
        d_.choice.armHotkey();
    }
}

void CaptureFlow::HotkeyFired() {
    Arm(CaptureRequestFor(CaptureKind::ActiveWindow));
}

void CaptureFlow::Request(CaptureKind kind) {
    Request(CaptureRequestFor(kind));
}

void CaptureFlow::Request(const CaptureRequest& request) {
    // Kind None is dropped silently, without the mode message.
    if (request.kind == CaptureKind::None || !ModeCheck(request)) {
        return;
    }
    switch (request.kind) {
        case CaptureKind::Area:
            RequestArea(request);
            break;
        case CaptureKind::PickedWindow:
            RequestPickedWindow(request);
            break;
        case CaptureKind::Clipboard:
        case CaptureKind::ActiveWindow:
            Arm(request);
            break;
        case CaptureKind::None:
            break;
    }
}

void CaptureFlow::Arm(const CaptureRequest& request) {
    // A second request before the tick replaces the pending one, while the timer, already enabled,
    // keeps its first start.
    pending_ = request;
    d_.uploads.SetLastFileName(request.label);
    d_.timer.Enable(request.delay);
}

void CaptureFlow::Tick() {
    d_.timer.Disable();
    // The routine gets the request as it was made; a request made while it runs (the
    // wizard and the picker run nested events) waits for the next tick.
    const CaptureRequest request = pending_;
    const Routine* routine = nullptr;
    switch (request.kind) {
        case CaptureKind::Area:
            routine = &d_.routines.area;
            break;
        case CaptureKind::Clipboard:
            routine = &d_.routines.clipboard;
            break;
        case CaptureKind::PickedWindow:
            // Cleared in either case, also when the capture fails.
            pending_.window = 0;
            // A picked-window request without a window runs no routine.
            if (request.window != 0) {
                routine = &d_.routines.window;
            }
            break;
        case CaptureKind::ActiveWindow:
            routine = &d_.routines.activeWindow;
            break;
        case CaptureKind::None:
            break;
    }
    // A kind whose routine was left empty captures nothing.
    if (routine != nullptr && *routine) {
        (*routine)(request);
    }
}

}  // namespace quill
