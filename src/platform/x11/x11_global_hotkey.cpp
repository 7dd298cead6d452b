/*
 * Registers one key as a system-wide hotkey by grabbing it on the root window, and calls the
 * `OnPressed` callback when it is pressed with no modifiers other than locks. `Register` reads the
 * keyboard map through `GrabsFromKeyboardMap`, which also fills `lockMask_`. It then grabs every
 * keycode of the keysym with every subset of the lock modifiers and keeps the grabs in `held_`
 * only if the server accepts all of them. `HandleEvent` is registered at construction but does
 * nothing until `held_` is filled. `Unregister` and the destructor release exactly the grabs in
 * `held_`.
 */
#include "platform/x11/x11_global_hotkey.h"

#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace quill {

namespace {
constexpr uint32_t kNumLock = 0xff7f;     // XK_Num_Lock
constexpr uint32_t kScrollLock = 0xff14;  // XK_Scroll_Lock
constexpr uint16_t kModifierBits = 0xff;  // Shift to Mod5; the rest are pointer buttons

using KeySymbols = std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)>;

// The modifier bit that a lock key sets, 0 when the keyboard map gives it none.
uint16_t ModifierOf(xcb_connection_t* c, xcb_key_symbols_t* symbols, uint32_t keysym) {
    // The modifier mapping lists, for each of the 8 modifiers, `keycodes_per_modifier` keycode
    // slots, where unused slots hold 0. A failed request or a keysym with no keycode yields 0.
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
    std::unique_ptr<xcb_keycode_t, XcbFree> keycodes(xcb_key_symbols_get_keycode(symbols, keysym));
    if (!mapping || !keycodes) {
        return 0;
    }
    const xcb_keycode_t* table = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int k = 0; k < perModifier; ++k) {
            const xcb_keycode_t code = table[modifier * perModifier + k];
            // The keycode list for the keysym ends at `XCB_NO_SYMBOL`. An empty slot (code 0)
            // skips the scan, so it never matches.
            for (const xcb_keycode_t* c2 = keycodes.get(); code != 0 && *c2 != XCB_NO_SYMBOL;
                 ++c2) {
                if (*c2 == code) {
                    // The first modifier, in order from Shift to Mod5, that lists any of the key's
                    // keycodes wins. For example, a match in row 4 gives bit 0x10.
                    return static_cast<uint16_t>(1u << modifier);
                }
            }
        }
    }
    return 0;
}
}  // namespace

// The event handler is installed here, before any grab exists. `HandleEvent` ignores key presses
// until `Register` has filled `held_`.
X11GlobalHotkey::X11GlobalHotkey(X11Connection& x, uint32_t keysym)
    : x_(x),
      keysym_(keysym),
      handler_(x.AddEventHandler([this](const xcb_generic_event_t& e) { HandleEvent(e); })) {}

X11GlobalHotkey::~X11GlobalHotkey() {
    // The handler is removed first, so no event reaches this object while it is being destroyed.
    // Ungrab requests are unchecked, so the flush is what sends them.
    x_.RemoveEventHandler(handler_);
    if (!held_.empty()) {
        Ungrab(held_);
        x_.Flush();
    }
}

// With Caps Lock plus two more lock bits there are 3 locks, so each keycode gets 2^3 = 8 grabs.
// For a keysym with two keycodes, that makes 16 grabs.
std::vector<X11GlobalHotkey::Grab> X11GlobalHotkey::GrabsFromKeyboardMap() {
    KeySymbols symbols(xcb_key_symbols_alloc(x_.get()), &xcb_key_symbols_free);
    std::vector<uint16_t> locks = {XCB_MOD_MASK_LOCK};
    for (uint32_t lockKey : {kNumLock, kScrollLock}) {
        const uint16_t bit = ModifierOf(x_.get(), symbols.get(), lockKey);
        // If Num Lock and Scroll Lock share a bit, or either has no modifier, it is left out.
        // Duplicate bits would produce repeated grabs.
        if (bit != 0 && std::find(locks.begin(), locks.end(), bit) == locks.end()) {
            locks.push_back(bit);
        }
    }
    // `lockMask_` is rebuilt on each call, and `HandleEvent` masks exactly these bits out of the
    // key state.
    lockMask_ = 0;
    for (uint16_t bit : locks) {
        lockMask_ |= bit;
    }
    std::vector<Grab> grabs;
    std::unique_ptr<xcb_keycode_t, XcbFree> keycodes(
        xcb_key_symbols_get_keycode(symbols.get(), keysym_));
    for (const xcb_keycode_t* code = keycodes.get(); code != nullptr && *code != XCB_NO_SYMBOL;
         ++code) {
        // Each subset is a bit pattern over `locks`. For example, with locks {0x02, 0x10}, subset
        // 3 gives modifiers 0x12.
        for (uint32_t subset = 0; subset < (1u << locks.size()); ++subset) {
            uint16_t modifiers = 0;
            for (size_t i = 0; i < locks.size(); ++i) {
                if ((subset & (1u << i)) != 0) {
                    modifiers |= locks[i];
                }
            }
            grabs.push_back(Grab{*code, modifiers});
        }
    }
    return grabs;
}

bool X11GlobalHotkey::Register() {
    // Calling it again while the grabs are held does nothing and reports success.
    if (!held_.empty()) {
        return true;
    }
    const std::vector<Grab> grabs = GrabsFromKeyboardMap();
    if (grabs.empty()) {
        return false;  // the keyboard has no such key
    }
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(grabs.size());
    for (const Grab& grab : grabs) {
        // All grabs are sent before any is checked, so their answers come back in one batch rather
        // than one round trip each.
        cookies.push_back(xcb_grab_key_checked(x_.get(), 0, x_.Root(), grab.modifiers, grab.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(x_.get(), cookie));
        // Every cookie is checked even after a refusal, so that xcb consumes each reply.
        refused = refused || error != nullptr;
    }
    if (refused) {
        // Releasing a combination that another client holds leaves that client's grab alone.
        Ungrab(grabs);
        x_.Flush();
        return false;
    }
    // `held_` is set only when every grab succeeded, so a refused `Register` leaves the object
    // unregistered.
    held_ = grabs;
    return true;
}

bool X11GlobalHotkey::Unregister() {
    // With nothing held this is a successful no-op.
    if (held_.empty()) {
        return true;
    }
    std::vector<xcb_void_cookie_t> cookies;
    for (const Grab& grab : held_) {
        cookies.push_back(
            xcb_ungrab_key_checked(x_.get(), grab.keycode, x_.Root(), grab.modifiers));
    }
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(x_.get(), cookie));
        refused = refused || error != nullptr;
    }
    // On any refused ungrab, `held_` is kept, so a later `Unregister` or the destructor tries all
    // of them again.
    if (!refused) {
        held_.clear();
    }
    return !refused;
}

// The requests are unchecked and not flushed. Each caller flushes after calling this.
void X11GlobalHotkey::Ungrab(const std::vector<Grab>& grabs) {
    for (const Grab& grab : grabs) {
        xcb_ungrab_key(x_.get(), grab.keycode, x_.Root(), grab.modifiers);
    }
}

void X11GlobalHotkey::HandleEvent(const xcb_generic_event_t& event) {
    // Masking with 0x7f clears the bit that marks events sent by another client, so those are
    // handled too.
    if ((event.response_type & 0x7f) != XCB_KEY_PRESS || held_.empty()) {
        return;
    }
    const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
    const bool ours = std::any_of(held_.begin(), held_.end(),
                                  [&](const Grab& grab) { return grab.keycode == press.detail; });
    // Only the eight modifier bits count, and lock bits are removed. With Caps Lock on, state 0x02
    // becomes 0 and the callback fires; with Shift held, 0x01 remains and the press is ignored.
    const uint16_t modifiers = press.state & kModifierBits & static_cast<uint16_t>(~lockMask_);
    if (ours && modifiers == 0 && pressed_) {
        pressed_();
    }
}

}  // namespace quill
