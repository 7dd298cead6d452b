#include "capture/gui/capture_stack.h"

#include "capture/grab_area.h"
#include "capture/gui/dwm_windows.h"
#include "capture/gui/screen_place.h"
#include "platform/guarded.h"

namespace quill {

QtCaptureTimer::QtCaptureTimer(std::function<void()> tick) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
}

void QtCaptureTimer::Enable(std::chrono::milliseconds delay) {
    if (!timer_.isActive()) {
        timer_.start(delay);
    }
}

void QtCaptureTimer::Disable() {
    timer_.stop();
}

CaptureStack::CaptureStack(const Ports& ports, const Collaborators& with)
    : ports_(ports),
      with_(with),
      wizard_(ports.pointer, ports.fullScreenWizard),
      namer_(ports.locale, with.appDataFolder),
      store_(SeededCaptureRandom()),
      tail_({with.window, with.uploads, with.preview, with.processor, store_,
             [settings = with.settings] { return settings().capturesFolder; }, ports.prompts,
             with.setStatus}),
      area_({ports.grabber, wizard_, with.window, ports.prompts, ports.waiter, namer_, tail_,
             with.settings}),
      clipboard_({ports.clipboard, ports.prompts, ports.waiter, namer_, tail_, with.settings}),
      programWindows_(with.bringMainWindowForward),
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
              .armHotkey =
                  [this] {
                      if (arming_) {
                          arming_->Arm();
                      } else if (!ports_.hotkeyMissing.empty()) {
                          ports_.prompts.ShowMessage(ports_.hotkeyMissing);
                      }
                  }}}) {
    if (ports.windows != nullptr) {
        window_.emplace(WindowCapture::Deps{*ports.windows, ports.grabber, ports.prompts,
                                            ports.waiter, namer_, tail_, with.settings});
    }
    if (ports.hotkey != nullptr) {
        ArmingEffects();
    }
}

WindowShotSink CaptureStack::Sink() {
    return {ports_.prompts, ports_.waiter, namer_, tail_, with_.settings};
}

void CaptureStack::RunWindowCapture(const CaptureRequest& request) {
    // Kind 3: the main window back where it was, then in front.
    auto bringBack = [this] {
        with_.window.PutBack();
        with_.bringMainWindowForward();
    };
    if (ports_.chosen != nullptr) {
        ProcessChosenWindow(*ports_.chosen, Sink(), bringBack, request.then);
    } else if (window_) {
        window_->ProcessWindowCapture(request.window, bringBack, request.then);
    }
}

void CaptureStack::RunActiveWindowCapture(const CaptureRequest& request) {
    // Kind 4: the windows minimised at arming come back, the main window in front; a
    // capture asked for without arming leaves them alone.
    auto restore = [this] { programWindows_.RestoreAll(); };
    if (ports_.chosen != nullptr) {
        ProcessChosenWindow(*ports_.chosen, Sink(), restore, request.then);
    } else if (window_) {
        window_->ProcessHotkeyCapture(restore, request.then);
    }
}

void CaptureStack::ArmingEffects() {
    Prompts& prompts = ports_.prompts;
    arming_.emplace(*ports_.hotkey, prompts,
                    HotkeyArming::Effects{
                        .minimiseProgram = [this] { programWindows_.MinimiseAll(); },
                        .enableButton =
                            [this](bool enabled) {
                                if (with_.enableHotkeyButton) {
                                    with_.enableHotkeyButton(enabled);
                                }
                            },
                        // The press arrives from the X connection's dispatch: errors end
                        // here, in the standard error box.
                        .requestCapture =
                            [this, &prompts] { Guarded(prompts, [this] { flow_.HotkeyFired(); }); },
                    });
}

std::optional<WindowId> CaptureStack::RunPicker() {
    if (ports_.chosen != nullptr) {
        return kDesktopChoosesWindow;
    }
    if (ports_.windows == nullptr || ports_.thumbnails == nullptr) {
        if (!ports_.pickerMissing.empty()) {
            ports_.prompts.ShowMessage(ports_.pickerMissing);
        }
        return std::nullopt;
    }
    ScreenPlace place;
    try {
        place = PlaceOf(PrimaryMonitor(ports_.grabber.Monitors()).rect);
    } catch (const CaptureError& e) {
        ports_.prompts.ShowMessage(std::string("Capture Error: ") + e.what());
        return std::nullopt;
    }
    TDwmWindows picker(*ports_.windows, *ports_.thumbnails, place.rect);
    if (place.screen != nullptr) {
        picker.setScreen(place.screen);
    }
    picker.Start();
    return picker.Pick();
}

}  // namespace quill
