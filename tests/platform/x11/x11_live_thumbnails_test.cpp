/*
 * Tests X11LiveThumbnails against a private X session with coloured test windows. Begin starts a
 * session, Add returns an Id whose Picture can be read at once, and dispatching the connection
 * brings later repaints and OnChanged notifications. The fixture records every changed Id. It
 * checks redirection from a separate client, because naming a frame's pixmap through Composite
 * succeeds only for a redirected window. Pictures are BGRX byte buffers, and PixelAt turns one
 * pixel into 0xRRGGBB so it compares directly with the windows' hex colours. End undoes the
 * redirection.
 */
#include "platform/x11/x11_live_thumbnails.h"

#include <gtest/gtest.h>
#include <xcb/composite.h>

#include <algorithm>

#include "fixtures/x_session.h"
#include "platform/x11/x11_queries.h"
#include "x11_test_support.h"

namespace quill {
namespace {

using testing::DispatchUntil;
using testing::SessionWindow;
using testing::XSession;

uint32_t PixelAt(const ThumbnailImage& image, int x, int y) {
    // Each pixel takes 4 bytes and each row is image.width pixels with no padding, as the size
    // check below requires. For example, pixel (1, 2) of a 200-wide image starts at byte
    // (2*200+1)*4 = 1604.
    const uint8_t* p = image.bgrx.data() + (static_cast<size_t>(y) * image.width + x) * 4;
    // Bytes run B, G, R, X, so red is byte 2 and lands in the top byte of the result.
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}
uint32_t Centre(const ThumbnailImage& image) {
    return PixelAt(image, image.width / 2, image.height / 2);
}

class X11LiveThumbnailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready()) << "no private X server";
        x_ = std::make_unique<X11Connection>();
        thumbnails_ = std::make_unique<X11LiveThumbnails>(*x_);
        thumbnails_->OnChanged([this](LiveThumbnails::Id id) { changed_.push_back(id); });
    }
    // Whether a fresh client can name the frame's pixmap, which only redirected windows have.
    bool Redirected(uint32_t window) {
        X11Connection other;
        // Falls back to the window itself when no top-level ancestor is found.
        const xcb_window_t frame = TopLevelAncestor(other, window).value_or(window);
        const xcb_pixmap_t pixmap = xcb_generate_id(other.get());
        // xcb_request_check returns an error only when the checked request failed, so null means
        // the server accepted the name.
        XcbReply<xcb_generic_error_t> error(xcb_request_check(
            other.get(), xcb_composite_name_window_pixmap_checked(other.get(), frame, pixmap)));
        return error == nullptr;
    }

    XSession session_;
    std::unique_ptr<X11Connection> x_;
    std::unique_ptr<X11LiveThumbnails> thumbnails_;
    std::vector<LiveThumbnails::Id> changed_;
};

TEST_F(X11LiveThumbnailsTest, CoveredWindowsShowTheirOwnColoursWithTheirFramesAtOnce) {
    SessionWindow red({"--geometry", "400x300+100+100", "--color", "ff0000", "--title", "Red"});
    SessionWindow green({"--geometry", "400x300+110+115", "--color", "00ff00", "--title", "Green"});
    SessionWindow blue({"--geometry", "400x300+120+130", "--color", "0000ff", "--title", "Blue"});
    ASSERT_NE(red.id(), 0u);
    ASSERT_NE(green.id(), 0u);
    ASSERT_NE(blue.id(), 0u);
    thumbnails_->Begin();
    // Each picture is right as soon as it is added, before anything is dispatched.
    const struct {
        uint32_t window;
        uint32_t colour;
    } cases[] = {{red.id(), 0xff0000}, {green.id(), 0x00ff00}, {blue.id(), 0x0000ff}};
    for (const auto& [window, colour] : cases) {
        const ThumbnailImage& image = thumbnails_->Picture(thumbnails_->Add(window, 200, 200));
        ASSERT_FALSE(image.Empty());
        EXPECT_EQ(Centre(image), colour) << std::hex << Centre(image);
        // The frame is wider than tall: it fills the width, keeps its shape, and its title
        // bar (not the window's colour) is on top.
        EXPECT_EQ(image.width, 200);
        EXPECT_LT(image.height, 200);
        EXPECT_GT(image.height, 150);
        EXPECT_NE(PixelAt(image, 100, 2), colour);
        EXPECT_EQ(image.bgrx.size(), static_cast<size_t>(image.width) * image.height * 4);
    }
}

// Changes of a window on top and of one covered by another.
TEST_F(X11LiveThumbnailsTest, FollowsTheWindowsChanges) {
    SessionWindow window({"--geometry", "300x200+100+100", "--color", "ff0000", "--title", "W"});
    SessionWindow cover({"--geometry", "300x200+100+100", "--color", "0000ff", "--title", "C"});
    ASSERT_NE(window.id(), 0u);
    ASSERT_NE(cover.id(), 0u);
    thumbnails_->Begin();
    const LiveThumbnails::Id covered = thumbnails_->Add(window.id(), 150, 150);
    const LiveThumbnails::Id top = thumbnails_->Add(cover.id(), 150, 150);
    ASSERT_EQ(Centre(thumbnails_->Picture(covered)), 0xff0000u);
    ASSERT_EQ(Centre(thumbnails_->Picture(top)), 0x0000ffu);
    // Both frames must be redirected for the session before repainting, so that the repaints below
    // are the ones being followed. changed_ is then cleared so it holds only the notifications
    // that follow the repaints.
    ASSERT_TRUE(
        DispatchUntil(*x_, [&] { return Redirected(window.id()) && Redirected(cover.id()); }));
    changed_.clear();
    // Another client repaints both windows.
    X11Connection painter;
    const struct {
        uint32_t window;
        uint32_t colour;
        LiveThumbnails::Id thumbnail;
    } cases[] = {{window.id(), 0x00ff00, covered}, {cover.id(), 0xffff00, top}};
    for (const auto& [id, colour, thumbnail] : cases) {
        // In X, a clear with zero width and height extends to the window's edges. After the
        // background pixel changes, the whole window is repainted in the new colour by a client
        // other than the thumbnails' own.
        xcb_change_window_attributes(painter.get(), id, XCB_CW_BACK_PIXEL, &colour);
        xcb_clear_area(painter.get(), 0, id, 0, 0, 0, 0);
    }
    painter.Flush();
    for (const auto& repaint : cases) {
        // Each thumbnail, the covered window's included, is dispatched until its centre shows the
        // new colour, and its Id must then be among the changed Ids.
        EXPECT_TRUE(DispatchUntil(
            *x_, [&] { return Centre(thumbnails_->Picture(repaint.thumbnail)) == repaint.colour; }))
            << std::hex << repaint.colour;
        EXPECT_NE(std::find(changed_.begin(), changed_.end(), repaint.thumbnail), changed_.end());
    }
}

TEST_F(X11LiveThumbnailsTest, MinimisedWindowShowsNothing) {
    SessionWindow window(
        {"--geometry", "300x200+100+100", "--color", "ff0000", "--title", "Min", "--iconic"});
    ASSERT_NE(window.id(), 0u);
    thumbnails_->Begin();
    // An iconic window is not mapped, and its picture comes back empty.
    EXPECT_TRUE(thumbnails_->Picture(thumbnails_->Add(window.id(), 150, 150)).Empty());
}

TEST_F(X11LiveThumbnailsTest, RootGivesTheScreenScaledToFit) {
    SessionWindow window({"--geometry", "400x400+960+540", "--color", "00ff00", "--title", "G"});
    ASSERT_NE(window.id(), 0u);
    thumbnails_->Begin();
    // The root is fitted into 480 by 480 by a quarter, 1920 to 480 and 1080 to 270. The window's
    // centre at (960+200, 540+200) divides to (290, 185).
    const LiveThumbnails::Id id = thumbnails_->Add(x_->Root(), 480, 480);
    const ThumbnailImage& image = thumbnails_->Picture(id);
    ASSERT_EQ(image.width, 480);
    ASSERT_EQ(image.height, 270);
    // A quarter of the size: the window's middle lands at (290, 185).
    EXPECT_EQ(PixelAt(image, 290, 185), 0x00ff00u);
}

// While pictures are first read, each frame is redirected only for its own reading; the
// session's redirection follows from the dispatches after and ends with the session.
TEST_F(X11LiveThumbnailsTest, RedirectsForTheSessionOnlyAndEndUndoesIt) {
    SessionWindow window({"--geometry", "300x200+100+100", "--color", "ff0000", "--title", "R"});
    SessionWindow other({"--geometry", "300x200+400+100", "--color", "00ff00", "--title", "O"});
    ASSERT_NE(window.id(), 0u);
    ASSERT_NE(other.id(), 0u);
    EXPECT_FALSE(Redirected(window.id()));
    thumbnails_->Begin();
    thumbnails_->Add(window.id(), 100, 100);
    thumbnails_->Add(window.id(), 50, 50);  // the same frame twice
    EXPECT_FALSE(Redirected(window.id()));
    EXPECT_TRUE(DispatchUntil(*x_, [&] { return Redirected(window.id()); }));
    // So is a frame added later.
    EXPECT_FALSE(thumbnails_->Picture(thumbnails_->Add(other.id(), 100, 100)).Empty());
    EXPECT_TRUE(DispatchUntil(*x_, [&] { return Redirected(other.id()); }));
    thumbnails_->End();
    EXPECT_FALSE(Redirected(window.id()));
    EXPECT_FALSE(Redirected(other.id()));
    EXPECT_TRUE(thumbnails_->Picture(1).Empty());
}

}  // namespace
}  // namespace quill
