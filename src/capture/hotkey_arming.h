#pragma once

#include <functional>

#include "platform/global_hotkey.h"
#include "platform/prompts.h"

namespace quill {

// The one-shot F11 hot-key: armed by the user, it captures the active window at the next
// press and lets the key go again, so every capture needs a new arming.
class HotkeyArming {
public:
    enum class State {
        Idle,          // not armed; the tool button is enabled
        Armed,         // F11 held; program minimised, tool button disabled
        Fired,         // F11 pressed and let go; the capture is on its way
        ArmingFailed,  // F11 refused; program minimised, tool button disabled
    };
    // What arming and firing do to the rest of the program.
    struct Effects {
        std::function<void()> minimiseProgram;
        std::function<void(bool)> enableButton;  // the tool button that arms
        std::function<void()> requestCapture;    // the capture of the active window
    };

    HotkeyArming(GlobalHotkey& hotkey, Prompts& prompts, Effects effects);

    // Arms (the tool button or its tray entry, after the mode check). Arming while armed
    // keeps the one registration and says nothing.
    void Arm();
    State Current() const { return state_; }
    // Whether this program holds F11.
    bool HotKeyArmed() const { return armed_; }

private:
    void SetHotKeys();
    void UnSetHotKeys();
    void Pressed();

    GlobalHotkey& hotkey_;
    Prompts& prompts_;
    Effects effects_;
    bool armed_ = false;
    State state_ = State::Idle;
};

}  // namespace quill
