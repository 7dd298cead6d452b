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
#include "capture/gui/crop_wizard_fs.h"
#include "capture/gui/program_windows.h"
#include "capture/hotkey_arming.h"
#include "capture/store_capture.h"
#include "capture/window_capture.h"
#include "imaging/capture_naming.h"
#include "platform/chosen_screenshot.h"
#include "platform/global_hotkey.h"
#include "platform/live_thumbnails.h"
#include "platform/locale.h"
#include "platform/pointer_events.h"
#include "platform/window_system.h"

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
        ScreenGrabber& grabber;
        const PointerEvents* pointer;  // exact pointer positions; null where unknown
        // The desktop's windows, their live pictures and the hot-key; null where the
        // desktop offers none (then the picker and the hot-key do nothing).
        WindowSystem* windows;
        LiveThumbnails* thumbnails;
        GlobalHotkey* hotkey;
        // The desktop's own window chooser, where it lists no windows (then it takes the
        // picker's and the active window's place); null elsewhere.
        ChosenScreenshot* chosen = nullptr;
        // Shown at arming when there is no hot-key; empty: arming does nothing.
        std::string hotkeyMissing;
        // Shown for a window request when there is neither a window list nor a chooser.
        std::string pickerMissing;
        // The compositor places windows itself: the wizard goes full screen on its output.
        bool fullScreenWizard = false;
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
    };

    CaptureStack(const Ports& ports, const Collaborators& with);

    CaptureFlow& Flow() { return flow_; }
    // ButtonSelectWindowHotKeyClick and its tray entry: the mode check, then the arming.
    void ArmHotkey() { flow_.RequestHotkeyArming(); }

private:
    std::optional<WindowId> RunPicker();
    void ArmingEffects();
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
    std::optional<WindowCapture> window_;
    std::optional<HotkeyArming> arming_;
    QtCaptureTimer timer_;
    CaptureFlow flow_;
};

}  // namespace quill
