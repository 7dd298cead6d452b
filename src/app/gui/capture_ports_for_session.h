#pragma once

#include <memory>

#include "capture/session_capabilities.h"
#include "platform/session_kind.h"

namespace quill {

class PortalScreenshot;
class X11Connection;
class X11ConnectionWatch;
class X11PointerEvents;

// The capture ports the session offers, chosen in one place: on X11 the program's own
// connection (grabs, window list, thumbnails, the F11 grab) and the pointer positions of Qt's
// X events; in a Wayland session the desktop's portals (the screenshot, its window chooser,
// global shortcuts). A port the session lacks is a stand-in that offers nothing, and the
// session's capabilities say why it is missing.
class CapturePortsForSession {
public:
    CapturePortsForSession();
    ~CapturePortsForSession();
    CapturePortsForSession(const CapturePortsForSession&) = delete;
    CapturePortsForSession& operator=(const CapturePortsForSession&) = delete;

    // What this session offers for capture, and why not.
    const SessionCapabilities& Capabilities() const { return offers_; }
    // The ports with the capabilities; they live as long as this object.
    SessionPorts Ports();

private:
    void ConnectPortals();
    void ConnectX11();
    void ConnectWindowSystem();

    SessionKind session_;
    SessionCapabilities offers_;
    // The screenshot portal, the one way to the screen in a Wayland session; none elsewhere.
    std::unique_ptr<PortalScreenshot> portal_;
    std::unique_ptr<ScreenGrabber> grabber_;
    std::unique_ptr<ChosenScreenshot> chosen_;  // the desktop's chooser; Wayland only
    // Exact pointer positions of Qt's X events; none off X11 (a stand-in says so).
    std::unique_ptr<X11PointerEvents> pointerEvents_;
    NoPointerEvents noPointerEvents_;
    // The program's own X connection for the window list, the picker's thumbnails and the
    // hot-key; none off X11 and in a Wayland session.
    std::unique_ptr<X11Connection> x11_;
    std::unique_ptr<X11ConnectionWatch> x11Watch_;
    std::unique_ptr<WindowSystem> windows_;
    std::unique_ptr<LiveThumbnails> thumbnails_;
    std::unique_ptr<GlobalHotkey> hotkey_;
};

}  // namespace quill
