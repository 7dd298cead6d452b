#pragma once

#include <functional>
#include <optional>

#include "capture/capture_kind.h"
#include "capture/capture_ports.h"
#include "platform/prompts.h"
#include "platform/window_system.h"

namespace quill {

// The pick of a desktop that lists no windows: its own dialog lets the user choose the
// window when the capture runs.
inline constexpr WindowId kDesktopChoosesWindow = ~WindowId{0};

// The capture requests of the tool buttons, tray entries and command line, and the capture
// timer's tick that runs the requested capture.
class CaptureFlow {
public:
    // The capture routine of each kind; each runs its own tail.
    struct Routines {
        std::function<void()> area;            // ProcessScreenCap
        std::function<void()> clipboard;       // ProcessClipboardPaste
        std::function<void(WindowId)> window;  // ProcessWindowCapture of the picked window
        std::function<void()> activeWindow;    // ProcessHotkeyCapture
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
    // capture/upload option") when neither mode button is down.
    bool ModeCheck();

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

    // CaptureTimerTimer: disables the timer, then runs the pending kind's capture.
    void Tick();

    CaptureKind PendingKind() const { return kind_; }
    // DwmWindow: the picked window until the capture timer has run its capture; 0 for none.
    WindowId PickedWindow() const { return dwmWindow_; }

private:
    void Arm(CaptureKind kind, const char* label);

    Deps d_;
    CaptureKind kind_ = CaptureKind::None;
    WindowId dwmWindow_ = 0;
};

}  // namespace quill
