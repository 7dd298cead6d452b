/*
 * Takes window screenshots and passes them along the shared store-and-tail path. CaptureWhole
 * grabs the window's frame clipped to the monitors' bounding box and cuts its title; the picked
 * and active captures differ only in how the window is found and whether it is raised first.
 * StoreWindowShot runs a capture, reports failures, writes the pixels as a raw bitmap, tells the
 * namer and runs the tail. BringBackOnce brings the main window back at most once, and on the way
 * out if nothing has done so before.
 */
#include "capture/window_capture.h"

#include "capture/grab_area.h"
#include "capture/raw_capture_file.h"
#include "capture/window_title.h"

namespace quill {

namespace {

std::optional<WindowShot> CaptureWhole(WindowSystem& windows, ScreenGrabber& screen,
                                       WindowId window) {
    // A window with no frame gives nothing, which StoreWindowShot reports as "Capture Error".
    const std::optional<Rect> frame = windows.FrameRect(window);
    if (!frame) {
        return std::nullopt;
    }
    // The part of the frame within the monitors' bounding box.
    const Rect visible = Intersection(*frame, VirtualDesktop(screen.Monitors()));
    if (visible.Empty()) {
        return std::nullopt;
    }
    WindowShot shot;
    shot.pixels = screen.Grab(visible);
    shot.title = CutWindowTitle(windows.Title(window));
    return shot;
}

}  // namespace

std::optional<WindowShot> CapturePickedWindow(WindowSystem& windows, ScreenGrabber& screen,
                                              WindowId window) {
    // Activated before the grab, so the picked window is in front when its pixels are read.
    windows.Activate(window);
    return CaptureWhole(windows, screen, window);
}

std::optional<WindowShot> CaptureActiveWindow(WindowSystem& windows, ScreenGrabber& screen) {
    const std::optional<WindowId> active = windows.ActiveWindow();
    if (!active) {
        return std::nullopt;
    }
    return CaptureWhole(windows, screen, *active);
}

std::string WindowCapture::ProcessWindowCapture(WindowId window,
                                                const std::function<void()>& bringBack,
                                                const std::optional<CaptureMode>& then) {
    // The lambda holds `window` by reference; it runs inside Finish, while the reference is still
    // live.
    return Finish([&] { return CapturePickedWindow(d_.windows, d_.grabber, window); }, bringBack,
                  then);
}

std::string WindowCapture::ProcessHotkeyCapture(const std::function<void()>& bringBack,
                                                const std::optional<CaptureMode>& then) {
    return Finish([&] { return CaptureActiveWindow(d_.windows, d_.grabber); }, bringBack, then);
}

namespace {
// Brings the main window back once: where the tail does it, or on the way out when something
// failed before.
class BringBackOnce {
public:
    explicit BringBackOnce(const std::function<void()>& bringBack) : bringBack_(bringBack) {}
    ~BringBackOnce() {
        try {
            (*this)();
        } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor must not throw
        }
    }
    BringBackOnce(const BringBackOnce&) = delete;
    BringBackOnce& operator=(const BringBackOnce&) = delete;
    void operator()() {
        // done_ is set before the call, so a bringBack that throws is not run again by the
        // destructor.
        if (!done_) {
            done_ = true;
            if (bringBack_) {
                bringBack_();
            }
        }
    }

private:
    // Only a reference: the caller's function must outlive this object, as StoreWindowShot's
    // parameter does.
    const std::function<void()>& bringBack_;
    bool done_ = false;
};
}  // namespace

std::string StoreWindowShot(const WindowShotSink& sink,
                            const std::function<std::optional<WindowShot>()>& capture,
                            const std::function<void()>& bringBack,
                            const std::optional<CaptureMode>& then) {
    BringBackOnce back(bringBack);
    std::optional<WindowShot> shot;
    try {
        shot = capture();
    } catch (const CaptureError& e) {
        back();
        sink.prompts.ShowMessage(std::string("Capture Error: ") + e.what());
        return {};
    }
    if (!shot) {
        back();
        sink.prompts.ShowMessage("Capture Error");
        return {};
    }
    const std::string path =
        sink.namer.MakeCaptureFileName(shot->title, ".bmp", sink.settings().naming);
    const Rect whole{0, 0, shot->pixels.width, shot->pixels.height};
    const std::string written =
        sink.waiter.RunOffThread([&] { return WriteRawCapture(path, shot->pixels, whole); });
    // The namer is told the name that was asked for; the tail gets the path actually written,
    // which may lie in another folder when that name was taken.
    sink.namer.CaptureWritten(path);
    // The tail gets `back`, so it decides when the main window comes back; if it never calls it,
    // the destructor does.
    return sink.tail.Run(
        written, [&back] { back(); }, then);
}

std::string ProcessChosenWindow(ChosenScreenshot& chosen, const WindowShotSink& sink,
                                const std::function<void()>& bringBack,
                                const std::optional<CaptureMode>& then) {
    // The desktop names no window: the file takes a name of its own.
    return StoreWindowShot(
        sink,
        [&] {
            // The chosen pixels get the fixed title "Window".
            return std::optional<WindowShot>(WindowShot{chosen.TakeChosen(), "Window"});
        },
        bringBack, then);
}

std::string WindowCapture::Finish(const std::function<std::optional<WindowShot>()>& capture,
                                  const std::function<void()>& bringBack,
                                  const std::optional<CaptureMode>& then) {
    // Builds the WindowShotSink from the members of d_.
    return StoreWindowShot({d_.prompts, d_.waiter, d_.namer, d_.tail, d_.settings}, capture,
                           bringBack, then);
}

}  // namespace quill
