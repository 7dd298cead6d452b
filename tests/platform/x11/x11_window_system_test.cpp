/*
 * Tests X11WindowSystem in a private X session with a window manager, using helper windows started
 * with geometry, colour, title, type and state options. StackedWindows is narrowed to the test's
 * own ids by Ours, and each entry is checked for kind, the transient, skip-taskbar and minimised
 * flags, title, and top-first order. Further tests cover titles read from _NET_WM_NAME or else
 * WM_NAME, the frame rectangle of the decorated window, activation of a minimised window, and icon
 * choice from _NET_WM_ICON. An unknown id such as 0x7fffff0 gives an empty title and empty
 * optionals.
 */
#include "platform/x11/x11_window_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/wait.h"
#include "fixtures/x_session.h"
#include "platform/x11/x11_queries.h"

namespace quill {
namespace {

using testing::SessionWindow;
using testing::WaitUntil;
using testing::XSession;

class X11WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready()) << "no private X server";
        x_ = std::make_unique<X11Connection>();
        windows_ = std::make_unique<X11WindowSystem>(*x_);
    }

    // Keeps the order StackedWindows returns, so positions in the result still mean stacking order
    // among the test's windows.
    std::vector<StackedWindow> Ours(const std::vector<uint32_t>& ids) {
        std::vector<StackedWindow> ours;
        for (const StackedWindow& w : windows_->StackedWindows()) {
            if (std::find(ids.begin(), ids.end(), w.id) != ids.end()) {
                ours.push_back(w);
            }
        }
        return ours;
    }

    XSession session_;
    std::unique_ptr<X11Connection> x_;
    std::unique_ptr<X11WindowSystem> windows_;
};

TEST_F(X11WindowSystemTest, ListsEveryClientTopFirstWithWhatTheFilterNeeds) {
    SessionWindow alpha({"--geometry", "300x200+50+50", "--color", "ff0000", "--title", "Alpha"});
    SessionWindow untitled({"--geometry", "300x200+80+80", "--color", "00ff00"});
    SessionWindow dialog({"--geometry", "200x100+90+90", "--color", "0000ff", "--title", "Dialog",
                          "--type", "dialog", "--transient-for", alpha.Id()});
    SessionWindow utility({"--geometry", "100x100+600+50", "--color", "ffff00", "--title",
                           "Palette", "--type", "utility"});
    SessionWindow skip({"--geometry", "100x100+700+50", "--color", "00ffff", "--title", "Skipped",
                        "--skip-taskbar"});
    SessionWindow minimised(
        {"--geometry", "100x100+800+50", "--color", "ff00ff", "--title", "Minimised", "--iconic"});
    SessionWindow beta({"--geometry", "300x200+400+300", "--color", "808080", "--title", "Beta"});
    SessionWindow desktop({"--geometry", "1920x1080+0+0", "--color", "202020", "--title", "Desk",
                           "--type", "desktop"});
    for (const SessionWindow* w :
         {&alpha, &untitled, &dialog, &utility, &skip, &minimised, &beta, &desktop}) {
        ASSERT_NE(w->id(), 0u);
    }
    const std::vector<StackedWindow> ours =
        Ours({alpha.id(), untitled.id(), dialog.id(), utility.id(), skip.id(), minimised.id(),
              beta.id(), desktop.id()});
    // All eight are listed, the skipped, minimised and desktop windows included. Their flags and
    // kinds are reported rather than used to drop them.
    ASSERT_EQ(ours.size(), 8u);
    auto find = [&](uint32_t id) {
        return *std::find_if(ours.begin(), ours.end(),
                             [id](const StackedWindow& w) { return w.id == id; });
    };
    EXPECT_EQ(find(alpha.id()),
              (StackedWindow{alpha.id(), WindowKind::Normal, false, false, false, "Alpha"}));
    EXPECT_EQ(find(untitled.id()).title, "");
    // Dialogs and utility windows alike are reported as Other, not Normal.
    EXPECT_EQ(find(dialog.id()).kind, WindowKind::Other);
    EXPECT_TRUE(find(dialog.id()).transient);
    EXPECT_EQ(find(utility.id()).kind, WindowKind::Other);
    EXPECT_TRUE(find(skip.id()).skipTaskbar);
    EXPECT_TRUE(find(minimised.id()).minimised);
    EXPECT_EQ(find(desktop.id()).kind, WindowKind::Desktop);
    // Top first: the last window mapped is above the first, the desktop below everything.
    auto position = [&](uint32_t id) {
        return std::find_if(ours.begin(), ours.end(),
                            [id](const StackedWindow& w) { return w.id == id; }) -
               ours.begin();
    };
    EXPECT_LT(position(beta.id()), position(alpha.id()));
    // Index 7 is the last of the eight, so the desktop lies below every other test window.
    EXPECT_EQ(position(desktop.id()), 7);
}

TEST_F(X11WindowSystemTest, TitleFromNetWmNameElseFromWmName) {
    const std::string title = "Gr\u00fc\u00dfe \u2014 Editor";
    SessionWindow utf8({"--geometry", "200x100+10+10", "--color", "ff0000", "--title", title});
    SessionWindow old({"--geometry", "200x100+300+10", "--color", "00ff00"});
    ASSERT_NE(utf8.id(), 0u);
    ASSERT_NE(old.id(), 0u);
    EXPECT_EQ(windows_->Title(utf8.id()), title);
    // A window given no title reads as an empty string.
    EXPECT_EQ(windows_->Title(old.id()), "");
    // Only WM_NAME, in Latin-1, as old programs set it.
    const char latin1[] = "Caf\xe9";
    // Format 8 with a length of 4 writes exactly the four characters, with no terminator. Type
    // STRING marks them as Latin-1.
    xcb_change_property(x_->get(), XCB_PROP_MODE_REPLACE, old.id(), XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, 4, latin1);
    x_->Flush();
    // The Latin-1 character 0xE9 comes back as its two UTF-8 bytes, C3 A9.
    EXPECT_EQ(windows_->Title(old.id()), "Caf\xc3\xa9");
    EXPECT_EQ(windows_->Title(0x7fffff0), "");  // no such window
}

TEST_F(X11WindowSystemTest, FrameRectIsTheDecoratedWindowOnTheScreen) {
    SessionWindow window(
        {"--geometry", "300x200+100+120", "--color", "ff0000", "--title", "Framed"});
    ASSERT_NE(window.id(), 0u);
    const std::optional<Rect> frame = windows_->FrameRect(window.id());
    ASSERT_TRUE(frame);
    // The window manager's frame window holds the client: the same rectangle.
    const std::optional<xcb_window_t> outer = TopLevelAncestor(*x_, window.id());
    ASSERT_TRUE(outer);
    ASSERT_NE(*outer, window.id());
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x_->get(), xcb_get_geometry(x_->get(), *outer), nullptr));
    ASSERT_TRUE(geometry);
    // The border is added on both sides. For example, a 302 by 225 frame window with border 1
    // gives 304 by 227.
    EXPECT_EQ(*frame, (Rect{geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                            geometry->height + 2 * geometry->border_width}));
    EXPECT_GT(frame->height, 200);  // a title bar above the client
    EXPECT_GE(frame->width, 300);
    // The root's rectangle is the whole 1920 by 1080 screen of the session.
    EXPECT_EQ(windows_->FrameRect(windows_->RootWindow()), (Rect{0, 0, 1920, 1080}));
    EXPECT_FALSE(windows_->FrameRect(0x7fffff0));
}

TEST_F(X11WindowSystemTest, ActivatingAMinimisedWindowRestoresIt) {
    SessionWindow other({"--geometry", "200x100+10+10", "--color", "00ff00", "--title", "Other"});
    SessionWindow window(
        {"--geometry", "200x100+300+10", "--color", "ff0000", "--title", "Small", "--iconic"});
    ASSERT_NE(window.id(), 0u);
    // The change shows only after the window manager acts, so the test polls until the window is
    // active and no longer minimised.
    windows_->Activate(window.id());
    EXPECT_TRUE(WaitUntil([&] {
        const auto ours = Ours({window.id()});
        return windows_->ActiveWindow() == window.id() && !ours.empty() && !ours[0].minimised;
    }));
    windows_->Activate(other.id());
    EXPECT_TRUE(WaitUntil([&] { return windows_->ActiveWindow() == other.id(); }));
}

TEST_F(X11WindowSystemTest, IconClosestToTheAskedSize) {
    SessionWindow window({"--geometry", "200x100+10+10", "--color", "00ff00", "--title", "Icon",
                          "--icon", "c01020"});
    // Asked for 64 while the helper's icon is 32 pixels, the largest available icon is returned.
    const std::optional<Bitmap> icon = windows_->Icon(window.id(), 64);
    ASSERT_TRUE(icon);
    ASSERT_EQ(icon->width, 32);
    ASSERT_EQ(icon->channels, 4);
    // Row 16, column 16 is the middle of the 32-pixel icon. Channels come back R, G, B, A, so
    // c01020 reads as 0xc0, 0x10, 0x20 with full alpha.
    const uint8_t* p = icon->Row(16) + ptrdiff_t{16} * 4;
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{0xc0, 0x10, 0x20, 0xff}));
    EXPECT_FALSE(windows_->Icon(0x7fffff0, 64));  // no such window

    // Two icons, 16 and 48 pixels: the smallest that is large enough, else the largest.
    std::vector<uint32_t> icons = {16, 16};
    icons.resize(size_t{2} + size_t{16} * 16, 0xff0000ff);
    icons.insert(icons.end(), {48, 48});
    icons.resize(icons.size() + size_t{48} * 48, 0xff00ff00);
    xcb_change_property(x_->get(), XCB_PROP_MODE_REPLACE, window.id(), x_->Atom("_NET_WM_ICON"),
                        XCB_ATOM_CARDINAL, 32, static_cast<uint32_t>(icons.size()), icons.data());
    x_->Flush();
    // Asking for 8 or 16 takes the 16-pixel icon, the smallest at least that size. 17 needs the
    // 48, and 64 exceeds both, so the largest, 48, is used.
    for (const auto& [asked, side] : {std::pair{8, 16}, {16, 16}, {17, 48}, {64, 48}}) {
        const std::optional<Bitmap> chosen = windows_->Icon(window.id(), asked);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->width, side) << "asked " << asked;
    }
}

}  // namespace
}  // namespace quill
