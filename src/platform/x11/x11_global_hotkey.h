#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/global_hotkey.h"
#include "platform/x11/x11_connection.h"

namespace quill {

// A key grabbed on the root window: without modifiers, but with every combination of the
// lock modifiers (Caps Lock, and Num Lock and Scroll Lock where the keyboard map gives them
// a modifier), so that the key works whatever locks are on.
class X11GlobalHotkey : public GlobalHotkey {
public:
    static constexpr uint32_t kF11 = 0xffc8;  // the keysym XK_F11

    explicit X11GlobalHotkey(X11Connection& x, uint32_t keysym = kF11);
    ~X11GlobalHotkey() override;
    X11GlobalHotkey(const X11GlobalHotkey&) = delete;
    X11GlobalHotkey& operator=(const X11GlobalHotkey&) = delete;

    bool Register() override;
    bool Unregister() override;
    void OnPressed(std::function<void()> pressed) override { pressed_ = std::move(pressed); }

private:
    struct Grab {
        xcb_keycode_t keycode;
        uint16_t modifiers;
    };
    // Every (keycode, lock combination) to grab, read from the keyboard map now.
    std::vector<Grab> GrabsFromKeyboardMap();
    void Ungrab(const std::vector<Grab>& grabs);
    void HandleEvent(const xcb_generic_event_t& event);

    X11Connection& x_;
    uint32_t keysym_;
    X11Connection::HandlerId handler_;
    std::vector<Grab> held_;
    uint16_t lockMask_ = 0;
    std::function<void()> pressed_;
};

}  // namespace quill
