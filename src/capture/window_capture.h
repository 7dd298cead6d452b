#pragma once

#include <functional>
#include <optional>
#include <string>

#include "capture/capture_settings.h"
#include "capture/capture_tail.h"
#include "imaging/capture_naming.h"
#include "platform/chosen_screenshot.h"
#include "platform/prompts.h"
#include "platform/screen_grabber.h"
#include "platform/waiter.h"
#include "platform/window_system.h"

namespace quill {

// A window captured whole: its frame and title bar as they are on the screen, and its
// title (cut to the longest a capture takes). The pixels belong to the grabber and last
// until its next grab.
struct WindowShot {
    ScreenPixels pixels;
    std::string title;
};

// Brings `window` forward and grabs its frame rectangle from the screen, clipped to the
// monitors. Nothing when the window is gone or nothing of it is on a monitor. Throws
// CaptureError when the screen cannot be read.
std::optional<WindowShot> CapturePickedWindow(WindowSystem& windows, ScreenGrabber& screen,
                                              WindowId window);

// The same for the window that has the focus now; nothing when none has.
std::optional<WindowShot> CaptureActiveWindow(WindowSystem& windows, ScreenGrabber& screen);

// What storing a whole window's picture needs.
struct WindowShotSink {
    Prompts& prompts;
    Waiter& waiter;
    CaptureNamer& namer;
    CaptureTail& tail;
    std::function<CaptureSettings()> settings;
};

// Runs `capture`, writes its picture as a bitmap named after its title (off the GUI thread)
// and runs the tail on it with `then` (CaptureRequest::then). `bringBack` puts the main
// window back in front: between preview and queue, or before "Capture Error" when `capture`
// throws CaptureError or finds nothing. Returns the processed file's path, or empty.
std::string StoreWindowShot(const WindowShotSink& sink,
                            const std::function<std::optional<WindowShot>()>& capture,
                            const std::function<void()>& bringBack,
                            const std::optional<CaptureMode>& then = std::nullopt);

// The window capture of a desktop that lists no windows: the user picks the window in the
// desktop's own dialog, and its picture goes through the same tail as a picked window's.
std::string ProcessChosenWindow(ChosenScreenshot& chosen, const WindowShotSink& sink,
                                const std::function<void()>& bringBack,
                                const std::optional<CaptureMode>& then = std::nullopt);

// The captures of a whole window: the picked one and the active one, each through the
// capture tail.
class WindowCapture {
public:
    struct Deps {
        WindowSystem& windows;
        ScreenGrabber& grabber;
        Prompts& prompts;
        Waiter& waiter;
        CaptureNamer& namer;
        CaptureTail& tail;
        std::function<CaptureSettings()> settings;
    };

    explicit WindowCapture(Deps deps) : d_(std::move(deps)) {}

    // ProcessWindowCapture: `window` brought forward and grabbed whole, written as a bitmap
    // named after its title, and run through the tail with `then` (CaptureRequest::then).
    // `bringBack` puts the main window back in front: between preview and queue, or before
    // "Capture Error" when the window is gone or shows nothing. Returns the processed file's
    // path, or empty.
    std::string ProcessWindowCapture(WindowId window, const std::function<void()>& bringBack,
                                     const std::optional<CaptureMode>& then = std::nullopt);
    // ProcessHotkeyCapture: the same for the window that is active now.
    std::string ProcessHotkeyCapture(const std::function<void()>& bringBack,
                                     const std::optional<CaptureMode>& then = std::nullopt);

private:
    std::string Finish(const std::function<std::optional<WindowShot>()>& capture,
                       const std::function<void()>& bringBack,
                       const std::optional<CaptureMode>& then);

    Deps d_;
};

}  // namespace quill
