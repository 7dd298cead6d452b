#pragma once

#include "platform/chosen_screenshot.h"
#include "platform/global_hotkey.h"
#include "platform/live_thumbnails.h"
#include "platform/pointer_events.h"
#include "platform/screen_grabber.h"
#include "platform/window_system.h"

namespace quill {

// Why the session lacks a capability.
enum class Lack {
    None,                   // nothing: the capability is offered
    OwnXConnection,         // the program's own X connection could not be opened
    Composite,              // the X server offers no Composite: no live window pictures
    OtherWindowsHidden,     // a Wayland compositor shows no program the other windows
    ScreenshotPortal,       // a Wayland desktop without org.freedesktop.portal.Screenshot
    GlobalShortcutsPortal,  // a Wayland desktop without the GlobalShortcuts portal
};

// What the user is told of a lack where it shows (a message, a tool button's hint); empty
// where nothing more than the disabled command is said.
const char* LackText(Lack lack);

// One thing the session offers, or the reason it does not.
struct Capability {
    Lack lack = Lack::None;

    bool Offered() const { return lack == Lack::None; }
    friend bool operator==(const Capability&, const Capability&) = default;
};

// Where a window capture's window comes from: the window list (X11) or the desktop's own
// chooser, shown when the capture runs (a Wayland desktop lists no windows to programs).
enum class WindowSource { WindowList, DesktopChooser };

// What this session offers for capture, and why not, decided once at start.
struct SessionCapabilities {
    // The compositor places every window itself (Wayland): the cropping wizard goes full
    // screen on its outputs.
    bool compositorPlacesWindows = false;
    WindowSource windowSource = WindowSource::WindowList;
    // Capturing a whole window, the picked or the active one, from `windowSource`.
    Capability windowCapture = {};
    // Live pictures of the windows in the picker.
    Capability liveThumbnails = {};
    // F11 taken for the program from the whole desktop.
    Capability globalHotkey = {};

    // What the picker's tool button stands for: live window pictures, or the desktop's
    // chooser where that stands in for the picker.
    Capability WindowPicker() const {
        return windowSource == WindowSource::DesktopChooser ? windowCapture : liveThumbnails;
    }
};

// The capture ports of the session, each the real adapter or a stand-in that offers
// nothing (`No...`), with what the session offers. A stand-in is never asked for what
// `offers` says is missing.
struct SessionPorts {
    ScreenGrabber& grabber;
    const PointerEvents& pointer;  // exact pointer positions; a stand-in where unknown
    WindowSystem& windows;
    LiveThumbnails& thumbnails;
    GlobalHotkey& hotkey;
    ChosenScreenshot& chosen;  // the desktop's own window chooser
    SessionCapabilities offers;
};

}  // namespace quill
