#pragma once

#include <functional>
#include <optional>

#include "capture/capture_kind.h"
#include "capture/capture_ports.h"
#include "capture/capture_request.h"
#include "platform/prompts.h"
#include "platform/window_system.h"

namespace quill {

// The pick of a desktop that lists no windows: its own dialog lets the user choose the
// window when the capture runs.
inline constexpr WindowId kDesktopChoosesWindow = ~WindowId{0};

// The capture requests of the tool buttons, tray entries and command line, and the capture
// timer's tick that runs the requested capture. Each request is a CaptureRequest value; the
// tick hands the routine the request as it was made.
class CaptureFlow {
public:
    // The capture routine of each kind; each runs its own tail.
    using Routine = std::function<void(const CaptureRequest&)>;
    struct Routines {
        Routine area;          // ProcessScreenCap
        Routine clipboard;     // ProcessClipboardPaste
        Routine window;        // ProcessWindowCapture of the request's picked window
        Routine activeWindow;  // ProcessHotkeyCapture
    };
    // The window picker and the hot-key, which lead to requests of kinds 3 and 4.
    struct WindowChoice {
        // Shows the picker modally; the picked window, or nothing when cancelled.
        std::function<std::optional<WindowId>()> pickWindow;
        // Arms F11 (its press calls HotkeyFired).
        std::function<void()> armHotkey;
    };

    struct Deps {
        Prompts& prompts;
        CaptureWindow& window;
        CaptureUploads& uploads;
        CaptureTimer& timer;
        Routines routines;
        WindowChoice choice;
    };

    explicit CaptureFlow(Deps deps) : d_(std::move(deps)) {}

    // The first step of every request: false (after "You must select at least 1
    // capture/upload option") when neither mode button is down, or, for a request that
    // fixes what follows it, when that is neither.
    bool ModeCheck(const CaptureRequest& request = {});

    // ButtonCaptureAreaClick: the usage hint the first time for this user, the main window
    // out of the way, kind 1 with "[capture]", the timer.
    void RequestArea();
    // ButtonPasteFromClipboardClick: kind 2 with "(clipboard)", the timer; the window stays.
    void RequestClipboard();
    // ButtonSelectAeroWindowClick: the picker, modal, with the main window in place; once a
    // window is picked, the main window out of the way, kind 3 with "(window)", the timer.
    void RequestPickedWindow();
    // ButtonSelectWindowHotKeyClick: arms F11, whose press makes the request of kind 4.
    void RequestHotkeyArming();
    // The hot-key fired: kind 4 with "(window)", the timer.
    void HotkeyFired();
    // The request of a tool button, tray entry or command line by kind. Kind 4 captures the
    // window that is active when the timer ticks (what a desktop shortcut means); the tool
    // button arms the hot-key instead.
    void Request(CaptureKind kind);
    // Any request, each kind as above: the area's hint and the window out of the way, the
    // picker for a kind 3 request that names no window, the timer after the request's delay.
    void Request(const CaptureRequest& request);

    // CaptureTimerTimer: disables the timer, then runs the pending kind's capture.
    void Tick();

    // The request the timer runs next (the last one run once it has ticked).
    const CaptureRequest& Pending() const { return pending_; }
    CaptureKind PendingKind() const { return pending_.kind; }
    // DwmWindow: the picked window until the capture timer has run its capture; 0 for none.
    WindowId PickedWindow() const { return pending_.window; }

private:
    void RequestArea(const CaptureRequest& request);
    void RequestPickedWindow(CaptureRequest request);
    void Arm(const CaptureRequest& request);

    Deps d_;
    CaptureRequest pending_;
};

}  // namespace quill
