/*
 * Builds every capture part and wires them together. The namer and store feed the shared tail; the
 * area, clipboard and window captures each finish through that tail; the flow gets callbacks into
 * those captures plus the picker and hot-key arming. Timer ticks and hot-key presses enter the
 * flow through Guarded, so errors raised there end in the prompts' error box. Window requests
 * follow what the session offers: the desktop's own chooser when it has one, otherwise the
 * program's picker and window capture.
 */
#include "capture/gui/capture_stack.h"

#include "capture/grab_area.h"
#include "capture/gui/screen_place.h"
#include "capture/gui/window_picker_window.h"
#include "platform/guarded.h"

namespace quill {

QtCaptureTimer::QtCaptureTimer(std::function<void()> tick) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
}

void QtCaptureTimer::Enable(std::chrono::milliseconds delay) {
    // A running timer is left alone, so repeated Enable calls keep the first deadline rather than
    // restarting it.
    if (!timer_.isActive()) {
        timer_.start(delay);
    }
}

void QtCaptureTimer::Disable() {
    timer_.stop();
}

// Members initialise in declaration order, and that order puts each part after the ones it takes:
// namer_ and store_ before tail_, tail_ before the captures, timer_ before flow_. The lambdas
// capture this and only reach members once the flow or timer calls them.
CaptureStack::CaptureStack(const Ports& ports, const Collaborators& with)
    : ports_(ports),
      with_(with),
      wizard_(ports.session.pointer, ports.session.offers.compositorPlacesWindows),
      namer_(ports.locale, with.appDataFolder),
      store_(SeededCaptureRandom()),
      tail_({with.window, with.uploads, with.preview, with.processor, store_,
             [settings = with.settings] { return settings().capturesFolder; }, ports.prompts,
             with.setStatus, with.editor}),
      area_({ports.session.grabber, wizard_, with.window, ports.prompts, ports.waiter, namer_,
             tail_, with.settings}),
      clipboard_({ports.clipboard, ports.prompts, ports.waiter, namer_, tail_, with.settings}),
      programWindows_(with.bringMainWindowForward),
      window_({ports.session.windows, ports.session.grabber, ports.prompts, ports.waiter, namer_,
               tail_, with.settings}),
      arming_(ports.session.hotkey, ports.prompts, ArmingEffects()),
      timer_([this, &prompts = ports.prompts] { Guarded(prompts, [this] { flow_.Tick(); }); }),
      flow_({ports.prompts,
             with.window,
             with.uploads,
             timer_,
             {.area = [this](const CaptureRequest& r) { area_.ProcessScreenCap(r); },
              .clipboard = [this](const CaptureRequest& r) { clipboard_.ProcessClipboardPaste(r); },
              .window = [this](const CaptureRequest& r) { RunWindowCapture(r); },
              .activeWindow = [this](const CaptureRequest& r) { RunActiveWindowCapture(r); }},
             {.pickWindow = [this] { return RunPicker(); },
              .armHotkey = [this] { ArmIfOffered(); }}}) {}

void CaptureStack::Tell(const Capability& missing) {
    if (const std::string text = LackText(missing.lack); !text.empty()) {
        ports_.prompts.ShowMessage(text);
    }
}

// Built fresh at each call from the same ports, namer and tail, so chosen-window captures name and
// process files like the other captures.
WindowShotSink CaptureStack::Sink() {
    return {ports_.prompts, ports_.waiter, namer_, tail_, with_.settings};
}

void CaptureStack::RunWindowCapture(const CaptureRequest& request) {
    // Kind 3: the main window back where it was, then in front.
    auto bringBack = [this] {
        with_.window.PutBack();
        with_.bringMainWindowForward();
    };
    // With the desktop chooser the session already holds the chosen window in
    // ports_.session.chosen; otherwise the capture uses the window id carried by the request.
    if (ports_.session.offers.windowSource == WindowSource::DesktopChooser) {
        ProcessChosenWindow(ports_.session.chosen, Sink(), bringBack, request.then);
    } else {
        window_.ProcessWindowCapture(request.window, bringBack, request.then);
    }
}

void CaptureStack::RunActiveWindowCapture(const CaptureRequest& request) {
    // Kind 4: the windows minimised at arming come back, the main window in front; a
    // capture asked for without arming leaves them alone.
    auto restore = [this] { programWindows_.RestoreAll(); };
    const SessionCapabilities& offers = ports_.session.offers;
    // Returns silently when window capture is not offered, unlike RunPicker, which tells the lack.
    if (!offers.windowCapture.Offered()) {
        return;
    }
    if (offers.windowSource == WindowSource::DesktopChooser) {
        ProcessChosenWindow(ports_.session.chosen, Sink(), restore, request.then);
    } else {
        window_.ProcessHotkeyCapture(restore, request.then);
    }
}

HotkeyArming::Effects CaptureStack::ArmingEffects() {
    return {
        .minimiseProgram = [this] { programWindows_.MinimiseAll(); },
        .enableButton =
            [this](bool enabled) {
                if (with_.enableHotkeyButton) {
                    with_.enableHotkeyButton(enabled);
                }
            },
        // The press arrives from the X connection's dispatch: errors end here, in the
        // standard error box.
        .requestCapture = [this] { Guarded(ports_.prompts, [this] { flow_.HotkeyFired(); }); },
    };
}

void CaptureStack::ArmIfOffered() {
    if (const Capability& hotkey = ports_.session.offers.globalHotkey; !hotkey.Offered()) {
        Tell(hotkey);
        return;
    }
    arming_.Arm();
}

std::optional<WindowId> CaptureStack::RunPicker() {
    const SessionCapabilities& offers = ports_.session.offers;
    if (!offers.windowCapture.Offered()) {
        Tell(offers.windowCapture);
        return std::nullopt;
    }
    if (offers.windowSource == WindowSource::DesktopChooser) {
        // A marker id, not a picked window: RunWindowCapture then takes ports_.session.chosen
        // instead of the request's window.
        return kDesktopChoosesWindow;
    }
    ScreenPlace place;
    try {
        // The picker is placed on the primary monitor. An empty layout from the grabber shows as a
        // capture error, and no window is picked.
        place = PlaceOf(PrimaryMonitor(ports_.session.grabber.Monitors()).rect);
    } catch (const CaptureError& e) {
        ports_.prompts.ShowMessage(std::string("Capture Error: ") + e.what());
        return std::nullopt;
    }
    WindowPickerWindow picker(ports_.session.windows, ports_.session.thumbnails, place.rect);
    if (place.screen != nullptr) {
        picker.setScreen(place.screen);
    }
    picker.Start();
    return picker.Pick();
}

}  // namespace quill
