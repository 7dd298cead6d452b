#pragma once

#include <functional>

#include "capture/capture_kind.h"
#include "capture/capture_ports.h"
#include "platform/prompts.h"

namespace quill {

// The capture requests of the tool buttons, tray entries and command line, and the capture
// timer's tick that runs the requested capture.
class CaptureFlow {
public:
    // The capture routine of each kind; each runs its own tail. Window picker and hot-key
    // captures are added by their own features.
    struct Routines {
        std::function<void()> area;       // ProcessScreenCap
        std::function<void()> clipboard;  // ProcessClipboardPaste
    };

    struct Deps {
        Prompts& prompts;
        CaptureWindow& window;
        CaptureUploads& uploads;
        CaptureTimer& timer;
        Routines routines;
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
    // The request of a tool button, tray entry or command line by kind. The window picker
    // and the hot-key make only their first step, the mode check, until their own features
    // take over from there.
    void Request(CaptureKind kind);

    // CaptureTimerTimer: disables the timer, then runs the pending kind's capture.
    void Tick();

    CaptureKind PendingKind() const { return kind_; }

private:
    void Arm(CaptureKind kind, const char* label);

    Deps d_;
    CaptureKind kind_ = CaptureKind::None;
};

}  // namespace quill
