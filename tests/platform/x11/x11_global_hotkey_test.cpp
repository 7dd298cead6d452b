#include "platform/x11/x11_global_hotkey.h"

#include <gtest/gtest.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>

#include "fixtures/child_process.h"
#include "fixtures/wait.h"
#include "fixtures/x_session.h"
#include "x11_test_support.h"

namespace quill {
namespace {

using testing::DispatchUntil;
using testing::RunAndCapture;
using testing::SessionWindow;
using testing::WaitUntil;
using testing::XSession;

void Key(const std::string& key) {
    RunAndCapture("xdotool", {"key", key});
}

// Grabs (or releases) F11 with `modifiers` from a connection of its own, as another
// program would; true when the server agreed.
bool GrabF11(X11Connection& other, uint16_t modifiers, bool grab = true) {
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(other.get()), &xcb_key_symbols_free);
    std::unique_ptr<xcb_keycode_t, XcbFree> codes(
        xcb_key_symbols_get_keycode(symbols.get(), X11GlobalHotkey::kF11));
    const xcb_void_cookie_t cookie =
        grab ? xcb_grab_key_checked(other.get(), 0, other.Root(), modifiers, codes.get()[0],
                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
             : xcb_ungrab_key_checked(other.get(), codes.get()[0], other.Root(), modifiers);
    XcbReply<xcb_generic_error_t> error(xcb_request_check(other.get(), cookie));
    return error == nullptr;
}

// The line a test window prints for a press of `keysym`.
std::string Report(X11Connection& x, uint32_t keysym) {
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(x.get()), &xcb_key_symbols_free);
    std::unique_ptr<xcb_keycode_t, XcbFree> codes(
        xcb_key_symbols_get_keycode(symbols.get(), keysym));
    std::string line = "key ";
    line += std::to_string(codes.get()[0]);
    return line;
}

long Count(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

constexpr uint16_t kNumLockMask = XCB_MOD_MASK_2;  // where Xvfb's keyboard map puts it

class X11GlobalHotkeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready()) << "no private X server";
        x_ = std::make_unique<X11Connection>();
        hotkey_ = std::make_unique<X11GlobalHotkey>(*x_);
        hotkey_->OnPressed([this] { ++presses_; });
    }

    XSession session_;
    std::unique_ptr<X11Connection> x_;
    std::unique_ptr<X11GlobalHotkey> hotkey_;
    int presses_ = 0;
};

TEST_F(X11GlobalHotkeyTest, PressesReachTheGrabWhateverTheLocks) {
    SessionWindow window(
        {"--geometry", "300x200+100+100", "--color", "ff0000", "--title", "Keys", "--report-keys"});
    ASSERT_NE(window.id(), 0u);
    RunAndCapture("xdotool", {"windowactivate", "--sync", window.Id()});
    ASSERT_TRUE(hotkey_->Register());
    Key("F11");
    EXPECT_TRUE(DispatchUntil(*x_, [&] { return presses_ == 1; }));
    Key("Num_Lock");  // on
    Key("F11");
    EXPECT_TRUE(DispatchUntil(*x_, [&] { return presses_ == 2; }));
    Key("Caps_Lock");  // on, with Num Lock
    Key("F11");
    EXPECT_TRUE(DispatchUntil(*x_, [&] { return presses_ == 3; }));
    Key("Caps_Lock");
    Key("Num_Lock");
    // With another modifier it is not our key: it goes on to the window.
    Key("shift+F11");
    Key("x");  // once the window reports this, every key before it has been delivered
    const std::string f11 = Report(*x_, X11GlobalHotkey::kF11);
    EXPECT_TRUE(WaitUntil([&] { return Count(window.Reports(), Report(*x_, 'x')) == 1; }));
    x_->WaitAndDispatch(std::chrono::milliseconds(50));
    EXPECT_EQ(presses_, 3);
    EXPECT_EQ(Count(window.Reports(), f11), 1);  // only shift+F11
}

TEST_F(X11GlobalHotkeyTest, ReleasedKeyReachesTheActiveWindow) {
    SessionWindow window(
        {"--geometry", "300x200+100+100", "--color", "ff0000", "--title", "Keys", "--report-keys"});
    ASSERT_NE(window.id(), 0u);
    RunAndCapture("xdotool", {"windowactivate", "--sync", window.Id()});
    ASSERT_TRUE(hotkey_->Register());
    ASSERT_TRUE(hotkey_->Unregister());
    Key("F11");
    EXPECT_TRUE(WaitUntil(
        [&] { return Count(window.Reports(), Report(*x_, X11GlobalHotkey::kF11)) == 1; }));
    x_->WaitAndDispatch(std::chrono::milliseconds(50));
    EXPECT_EQ(presses_, 0);
    // Nothing of ours is left: another program can take the plain key.
    X11Connection other;
    EXPECT_TRUE(GrabF11(other, 0));
}

TEST_F(X11GlobalHotkeyTest, OneRefusedCombinationReleasesTheOthers) {
    X11Connection other;
    ASSERT_TRUE(GrabF11(other, kNumLockMask));
    EXPECT_FALSE(hotkey_->Register());
    ASSERT_TRUE(GrabF11(other, kNumLockMask, false));
    // The combinations that had been granted before the refusal were given back.
    X11Connection third;
    EXPECT_TRUE(GrabF11(third, 0));
    EXPECT_TRUE(GrabF11(third, XCB_MOD_MASK_LOCK));
}

TEST(X11GlobalHotkeyRefusal, WindowManagerHoldingF11RefusesTheKey) {
    XSession session(R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="F11"><action name="Execute"><command>true</command></action></keybind>
  </keyboard>
</openbox_config>
)");
    ASSERT_TRUE(session.Ready());
    X11Connection x;
    X11GlobalHotkey hotkey(x);
    EXPECT_FALSE(hotkey.Register());
    EXPECT_TRUE(hotkey.Unregister());  // nothing held, nothing to give back
}

}  // namespace
}  // namespace quill
