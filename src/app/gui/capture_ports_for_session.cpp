#include "app/gui/capture_ports_for_session.h"

#include <QApplication>
#include <QDBusConnection>
#include <chrono>

#include "imaging/preview.h"
#include "platform/portal/portal_global_shortcut.h"
#include "platform/portal/portal_screen_grabber.h"
#include "platform/portal/portal_screenshot.h"
#include "platform/qt/qt_outputs.h"
#include "platform/qt/x11_connection_watch.h"
#include "platform/qt/x11_pointer_events.h"
#include "platform/x11/composite.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_global_hotkey.h"
#include "platform/x11/x11_live_thumbnails.h"
#include "platform/x11/x11_screen_grabber.h"
#include "platform/x11/x11_window_system.h"

namespace quill {

namespace {
// A frozen screen comes at once; the desktop's chooser waits for the user.
constexpr PortalScreenshot::Deadlines kPortalDeadlines{std::chrono::seconds(20),
                                                       std::chrono::minutes(10)};

// Binding may show the desktop's dialog, where the user chooses the key.
constexpr std::chrono::milliseconds kShortcutDeadline = std::chrono::minutes(5);

const char* const kNoGlobalShortcuts =
    "This desktop lets no program take F11 for itself. To capture the active window with a "
    "key, bind the command \"quill-uploader --capture active\" to it in the desktop's "
    "keyboard settings.";

const char* const kNoScreenshotPortal =
    "This desktop offers no screenshot portal (org.freedesktop.portal.Screenshot), so no "
    "window can be captured: install xdg-desktop-portal and the backend for your desktop.";

QNativeInterface::QX11Application* QtX11() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>();
}
}  // namespace

CapturePortsForSession::CapturePortsForSession() : session_(CurrentSession()) {
    if (Wayland()) {
        ConnectPortals();
    } else {
        ConnectX11();
    }
}

CapturePortsForSession::~CapturePortsForSession() {
    if (pointerEvents_) {
        qApp->removeNativeEventFilter(pointerEvents_.get());
    }
}

void CapturePortsForSession::ConnectPortals() {
    // No X11 grab in a Wayland session: it would read black through XWayland.
    portal_ = std::make_unique<PortalScreenshot>(QDBusConnection::sessionBus(), kPortalDeadlines);
    portalAvailable_ = portal_->Available();
    grabber_ = std::make_unique<PortalScreenGrabber>(*portal_, QtLogicalOutputs, DecodePictureFile);
    if (portalAvailable_) {
        chosen_ = std::make_unique<PortalChosenScreenshot>(*portal_, DecodePictureFile);
    }
    if (PortalGlobalShortcut::Offered(QDBusConnection::sessionBus())) {
        hotkey_ = std::make_unique<PortalGlobalShortcut>(QDBusConnection::sessionBus(),
                                                         kShortcutDeadline);
    }
}

void CapturePortsForSession::ConnectX11() {
    // Pointer positions come exact from the X events Qt receives; the grab goes through a
    // connection of its own.
    QNativeInterface::QX11Application* x11 = QtX11();
    if (x11 != nullptr) {
        pointerEvents_ = std::make_unique<X11PointerEvents>(x11->connection());
        qApp->installNativeEventFilter(pointerEvents_.get());
    }
    grabber_ = std::make_unique<X11ScreenGrabber>();
    if (x11 != nullptr) {
        ConnectWindowSystem();
    }
}

void CapturePortsForSession::ConnectWindowSystem() {
    try {
        x11_ = std::make_unique<X11Connection>();
    } catch (const QuillError&) {
        return;  // no X server after all: no picker, no hot-key
    }
    x11Watch_ = std::make_unique<X11ConnectionWatch>(*x11_);
    windows_ = std::make_unique<X11WindowSystem>(*x11_);
    try {
        thumbnails_ = std::make_unique<X11LiveThumbnails>(*x11_);
    } catch (const QuillError&) {
        thumbnails_ = std::make_unique<NoLiveThumbnails>();  // titles only
    }
    hotkey_ = std::make_unique<X11GlobalHotkey>(*x11_);
}

bool CapturePortsForSession::WindowPickerAvailable() const {
    if (Wayland()) {
        return portalAvailable_;
    }
    QNativeInterface::QX11Application* x11 = QtX11();
    return x11 != nullptr && CompositeExtensionAvailable(x11->connection());
}

const PointerEvents* CapturePortsForSession::Pointer() const {
    return pointerEvents_.get();
}

const char* CapturePortsForSession::NoHotkeyHint() const {
    return Wayland() && !hotkey_ ? kNoGlobalShortcuts : "";
}

const char* CapturePortsForSession::NoWindowPickerHint() const {
    return Wayland() && !chosen_ ? kNoScreenshotPortal : "";
}

}  // namespace quill
