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

QNativeInterface::QX11Application* QtX11() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>();
}

// A capability offered when `offered`, else missing for `lack`.
Capability OfferedOr(bool offered, Lack lack) {
    return {offered ? Lack::None : lack};
}
}  // namespace

CapturePortsForSession::CapturePortsForSession()
    : session_(CurrentSession()),
      chosen_(std::make_unique<NoChosenScreenshot>()),
      windows_(std::make_unique<NoWindowSystem>()),
      thumbnails_(std::make_unique<NoLiveThumbnails>()),
      hotkey_(std::make_unique<NoGlobalHotkey>()) {
    if (session_ == SessionKind::Wayland) {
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

SessionPorts CapturePortsForSession::Ports() {
    const PointerEvents& pointer =
        pointerEvents_ ? static_cast<const PointerEvents&>(*pointerEvents_) : noPointerEvents_;
    return {*grabber_, pointer, *windows_, *thumbnails_, *hotkey_, *chosen_, offers_};
}

void CapturePortsForSession::ConnectPortals() {
    // No X11 grab in a Wayland session: it would read black through XWayland. No window
    // list either: the desktop's chooser stands in for the picker.
    offers_.compositorPlacesWindows = true;
    offers_.windowSource = WindowSource::DesktopChooser;
    portal_ = std::make_unique<PortalScreenshot>(QDBusConnection::sessionBus(), kPortalDeadlines);
    grabber_ = std::make_unique<PortalScreenGrabber>(*portal_, QtLogicalOutputs, DecodePictureFile);
    offers_.windowCapture = OfferedOr(portal_->Available(), Lack::ScreenshotPortal);
    offers_.liveThumbnails = {Lack::OtherWindowsHidden};
    if (offers_.windowCapture.Offered()) {
        chosen_ = std::make_unique<PortalChosenScreenshot>(*portal_, DecodePictureFile);
    }
    const bool shortcuts = PortalGlobalShortcut::Offered(QDBusConnection::sessionBus());
    offers_.globalHotkey = OfferedOr(shortcuts, Lack::GlobalShortcutsPortal);
    if (shortcuts) {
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
    // The picker's button follows Composite on Qt's connection.
    offers_.liveThumbnails = OfferedOr(
        x11 != nullptr && CompositeExtensionAvailable(x11->connection()), Lack::Composite);
    offers_.windowCapture = {Lack::OwnXConnection};
    offers_.globalHotkey = {Lack::OwnXConnection};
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
    offers_.windowCapture = {};
    try {
        thumbnails_ = std::make_unique<X11LiveThumbnails>(*x11_);
    } catch (const QuillError&) {
        // titles only: the stand-in stays
    }
    hotkey_ = std::make_unique<X11GlobalHotkey>(*x11_);
    offers_.globalHotkey = {};
}

}  // namespace quill
