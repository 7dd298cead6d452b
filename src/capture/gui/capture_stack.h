#pragma once

#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "capture/area_capture.h"
#include "capture/capture_flow.h"
#include "capture/capture_settings.h"
#include "capture/capture_tail.h"
#include "capture/clipboard_capture.h"
#include "capture/gui/cropping_wizard.h"
#include "capture/gui/program_windows.h"
#include "capture/hotkey_arming.h"
#include "capture/session_capabilities.h"
#include "capture/store_capture.h"
#include "capture/window_capture.h"
#include "imaging/capture_naming.h"
#include "platform/locale.h"

namespace quill {

// The capture timer: one shot, on the Qt event loop.
class QtCaptureTimer : public CaptureTimer {
public:
    explicit QtCaptureTimer(std::function<void()> tick);
    void Enable(std::chrono::milliseconds delay) override;
    void Disable() override;

private:
    QTimer timer_;
};

// Capture wired together: the requests and the capture timer, the area capture with its
// cropping wizard, the window picker and the window captures, the F11 hot-key, the
// clipboard capture, the naming of capture files (one counter for the run) and the common
// tail.
class CaptureStack {
public:
    struct Ports {
        Prompts& prompts;
        Clipboard& clipboard;
        Waiter& waiter;
        const Locale& locale;
        // The screen, the windows, the hot-key and what the session offers of them: a
        // window request without a way to a window, or an arming without a hot-key, tells
        // the lack's text (when it has one) and does nothing else.
        SessionPorts session;
    };
    struct Collaborators {
        CaptureWindow& window;
        CaptureUploads& uploads;
        PicturePreview& preview;
        SizeOptimizer& processor;
        std::string appDataFolder;                  // ends in "/"
        std::function<CaptureSettings()> settings;  // read at every capture
        std::function<void()> bringMainWindowForward;
        std::function<void(bool)> enableHotkeyButton;       // ButtonSelectWindowHotKey
        std::function<void(const std::string&)> setStatus;  // Label1
        CaptureEditor* editor = nullptr;  // edits each capture when its option is on
    };

    CaptureStack(const Ports& ports, const Collaborators& with);

    CaptureFlow& Flow() { return flow_; }
    // The common tail and the naming of capture files, for pictures that take a capture's
    // way from elsewhere (a file opened in the editor).
    CaptureTail& Tail() { return tail_; }
    CaptureNamer& Namer() { return namer_; }
    // ButtonSelectWindowHotKeyClick and its tray entry: the mode check, then the arming.
    void ArmHotkey() { flow_.RequestHotkeyArming(); }

private:
    std::optional<WindowId> RunPicker();
    HotkeyArming::Effects ArmingEffects();
    void ArmIfOffered();
    // Shows the lack's text, when it has one.
    void Tell(const Capability& missing);
    void RunWindowCapture(const CaptureRequest& request);
    void RunActiveWindowCapture(const CaptureRequest& request);
    WindowShotSink Sink();

    Ports ports_;
    Collaborators with_;
    QtCropWizard wizard_;
    CaptureNamer namer_;
    CaptureStore store_;
    CaptureTail tail_;
    AreaCapture area_;
    ClipboardCapture clipboard_;
    ProgramWindows programWindows_;
    WindowCapture window_;
    HotkeyArming arming_;
    QtCaptureTimer timer_;
    CaptureFlow flow_;
};

}  // namespace quill
