#pragma once

#include <functional>

namespace quill {

// One key taken for this program from the whole desktop (F11 without modifiers), whatever
// window has the focus. While registered, the key reaches no other program.
class GlobalHotkey {
public:
    virtual ~GlobalHotkey() = default;
    // Takes the key. False when the desktop refuses (another program holds it); nothing is
    // held then.
    virtual bool Register() = 0;
    // Gives the key back. False when the desktop refuses.
    virtual bool Unregister() = 0;
    // `pressed` runs on each press of the key while it is registered; one handler, a later
    // call replaces the earlier one.
    virtual void OnPressed(std::function<void()> pressed) = 0;
};

// For a desktop that lets no program take a key: every registration is refused, and no
// press ever comes.
class NoGlobalHotkey : public GlobalHotkey {
public:
    bool Register() override { return false; }
    bool Unregister() override { return true; }
    void OnPressed(std::function<void()>) override {}
};

}  // namespace quill
