/*
 * Drives the one-shot F11 hot-key. Arm disables the tool button, registers the key and minimises
 * the program. The press callback wired in the constructor lets the key go, marks the state Fired,
 * enables the button again and asks for the capture. Arm minimises even when registration fails.
 */
#include "capture/hotkey_arming.h"

#include <utility>

namespace quill {

HotkeyArming::HotkeyArming(GlobalHotkey& hotkey, Prompts& prompts, Effects effects)
    : hotkey_(hotkey), prompts_(prompts), effects_(std::move(effects)) {
    // The callback holds `this`, so this object must outlive the hot-key's press callback.
    hotkey_.OnPressed([this] { Pressed(); });
}

void HotkeyArming::Arm() {
    effects_.enableButton(false);
    SetHotKeys();
    effects_.minimiseProgram();
}

void HotkeyArming::SetHotKeys() {
    if (armed_) {
        return;  // a second registration would be refused and hide the first one
    }
    armed_ = hotkey_.Register();
    state_ = armed_ ? State::Armed : State::ArmingFailed;
    if (!armed_) {
        prompts_.ShowMessage("Global Hot-Key Error: couldn't assign F11");
    }
}

void HotkeyArming::UnSetHotKeys() {
    if (!armed_) {
        return;
    }
    // Unregister's success clears armed_; on failure armed_ stays true, so a later press is still
    // handled.
    armed_ = !hotkey_.Unregister();
    if (armed_) {
        prompts_.ShowMessage("Global Hot-Key Error: couldn't release F11");
    }
}

void HotkeyArming::Pressed() {
    // Presses that come while nothing is armed change nothing.
    if (!armed_) {
        return;
    }
    UnSetHotKeys();
    state_ = State::Fired;
    effects_.enableButton(true);
    effects_.requestCapture();
}

}  // namespace quill
