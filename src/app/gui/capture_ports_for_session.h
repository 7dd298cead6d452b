#pragma once

#include <memory>

#include "platform/session_kind.h"

namespace quill {

class ChosenScreenshot;
class GlobalHotkey;
class LiveThumbnails;
class PointerEvents;
class PortalScreenshot;
class ScreenGrabber;
class WindowSystem;
class X11Connection;
class X11ConnectionWatch;
class X11PointerEvents;

// The capture ports the session offers, chosen in one place: on X11 the program's own
// connection (grabs, window list, thumbnails, the F11 grab) and the pointer positions of Qt's
// X events; in a Wayland session the desktop's portals (the screenshot, its window chooser,
// global shortcuts). A port the session lacks is null, and its hint says why.
class CapturePortsForSession {
public:
    CapturePortsForSession();
    ~CapturePortsForSession();
    CapturePortsForSession(const CapturePortsForSession&) = delete;
    CapturePortsForSession& operator=(const CapturePortsForSession&) = delete;

    bool Wayland() const { return session_ == SessionKind::Wayland; }
    // The picker needs live window contents (X11 with Composite); in a Wayland session the
    // desktop's own chooser stands in, through the screenshot portal.
    bool WindowPickerAvailable() const;

    ScreenGrabber& Grabber() { return *grabber_; }
    // Exact pointer positions of Qt's X events; none off X11.
    const PointerEvents* Pointer() const;
    WindowSystem* Windows() { return windows_.get(); }
    LiveThumbnails* Thumbnails() { return thumbnails_.get(); }
    GlobalHotkey* Hotkey() { return hotkey_.get(); }
    ChosenScreenshot* Chosen() { return chosen_.get(); }
    // Why arming F11 or asking for a window cannot work here; empty when it can.
    const char* NoHotkeyHint() const;
    const char* NoWindowPickerHint() const;

private:
    void ConnectPortals();
    void ConnectX11();
    void ConnectWindowSystem();

    SessionKind session_;
    // The screenshot portal, the one way to the screen in a Wayland session; none elsewhere.
    std::unique_ptr<PortalScreenshot> portal_;
    bool portalAvailable_ = false;
    std::unique_ptr<ScreenGrabber> grabber_;
    std::unique_ptr<ChosenScreenshot> chosen_;         // the desktop's chooser; Wayland only
    std::unique_ptr<X11PointerEvents> pointerEvents_;  // none off X11
    // The program's own X connection for the window list, the picker's thumbnails and the
    // hot-key; none off X11 and in a Wayland session.
    std::unique_ptr<X11Connection> x11_;
    std::unique_ptr<X11ConnectionWatch> x11Watch_;
    std::unique_ptr<WindowSystem> windows_;
    std::unique_ptr<LiveThumbnails> thumbnails_;
    std::unique_ptr<GlobalHotkey> hotkey_;
};

}  // namespace quill
