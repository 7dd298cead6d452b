/*
 * Tests X11ScreenGrabber on the X server named by DISPLAY and skips when none is set. Grabs of
 * coloured test windows must come back pixel-exact through both the shared-memory and GetImage
 * transfers. Areas not wholly on the screen, and a display without a server, raise CaptureError.
 * Monitors must follow a RandR layout built by the MonitorLayout fixture, including which monitor
 * counts as primary.
 */
#include "platform/x11/x11_screen_grabber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "fixtures/x11_desktop.h"

namespace quill {
namespace {

using testing::MonitorLayout;
using testing::RootRect;
using testing::TestWindow;

// Rows come from Row(y) and pixels are 4 bytes in B, G, R order, combined into 0xRRGGBB.
uint32_t PixelAt(const ScreenPixels& p, int x, int y) {
    const uint8_t* px = p.Row(y) + static_cast<size_t>(x) * 4;
    return static_cast<uint32_t>(px[2]) << 16 | static_cast<uint32_t>(px[1]) << 8 | px[0];
}

// The whole root window as the automatic monitor reports it.
Rect PrimaryRootRect(X11ScreenGrabber& grabber) {
    return grabber.Monitors().front().rect;
}

class X11ScreenGrabberTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X server";
        }
        MonitorLayout::RemoveLeftovers();
    }

    // Every pixel of `inside` (root coordinates) in the grab of `grabbed` is `rgb`.
    static void ExpectColour(const ScreenPixels& p, const Rect& grabbed, const RootRect& inside,
                             uint32_t rgb) {
        int wrong = 0;
        for (int y = inside.y; y < inside.y + inside.height; ++y) {
            for (int x = inside.x; x < inside.x + inside.width; ++x) {
                // Root coordinates are shifted by the grab's origin, so `inside` must lie within
                // `grabbed` or reads fall outside the grabbed rows.
                wrong += PixelAt(p, x - grabbed.x, y - grabbed.y) != rgb ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels not of colour " << std::hex << rgb;
    }
};

// Two windows of known colours come back exactly, through shared memory and through plain
// GetImage alike, for the whole screen and for a part of it.
TEST_F(X11ScreenGrabberTest, GrabsWindowsOfKnownColoursPixelExact) {
    TestWindow red({40, 60, 120, 90}, 0xd01020, "red");
    TestWindow blue({300, 200, 64, 48}, 0x1030f0, "blue");
    ASSERT_TRUE(red.ok()) << red.Errors();
    ASSERT_TRUE(blue.ok()) << blue.Errors();
    X11ScreenGrabber grabber;
    const Rect whole = PrimaryRootRect(grabber);
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared memory" : "GetImage");
        if (!shared) {
            // This switch is not undone on the same grabber, which is why the shared-memory pass
            // runs first.
            grabber.DisableSharedMemory();
        }
        const ScreenPixels all = grabber.Grab(whole);
        EXPECT_EQ(grabber.LastTransfer(), shared ? X11ScreenGrabber::Transfer::SharedMemoryFd
                                                 : X11ScreenGrabber::Transfer::GetImage);
        ASSERT_EQ(all.width, whole.width);
        // A stride of exactly width*4 means rows carry no padding in either transfer.
        ASSERT_EQ(all.stride, static_cast<size_t>(whole.width) * 4);
        ExpectColour(all, whole, red.rect(), 0xd01020);
        ExpectColour(all, whole, blue.rect(), 0x1030f0);

        // A part reaching one pixel past the blue window's corner.
        const RootRect b = blue.rect();
        // The part starts 10 across and 5 down, and width-9 and height-4 put its last pixel at
        // b.x+b.width, b.y+b.height. That is one column and one row past the window's last pixel.
        const Rect part{b.x + 10, b.y + 5, b.width - 9, b.height - 4};
        const ScreenPixels some = grabber.Grab(part);
        ASSERT_EQ(some.width, part.width);
        ASSERT_EQ(some.height, part.height);
        // Everything but the last column and row is inside the window. The corner pixel is
        // expected to differ from blue, because it lies outside the window.
        ExpectColour(some, part, {part.x, part.y, part.width - 1, part.height - 1}, 0x1030f0);
        EXPECT_NE(PixelAt(some, part.width - 1, part.height - 1), 0x1030f0u);
    }
}

TEST_F(X11ScreenGrabberTest, AreaOutsideTheScreenIsACaptureError) {
    X11ScreenGrabber grabber;
    const Rect whole = PrimaryRootRect(grabber);
    // A negative x, a width one more than the screen's, and a zero width each fail. The single
    // pixel at the bottom-right corner is the farthest area that still fits.
    for (const Rect r : {Rect{-1, 0, 10, 10}, Rect{0, 0, whole.width + 1, 5}, Rect{5, 5, 0, 5}}) {
        EXPECT_THROW(grabber.Grab(r), CaptureError);
    }
    EXPECT_NO_THROW(grabber.Grab({whole.width - 1, whole.height - 1, 1, 1}));
}

TEST_F(X11ScreenGrabberTest, NoServerIsACaptureError) {
    X11ScreenGrabber grabber(":987");
    EXPECT_THROW(grabber.Monitors(), CaptureError);
    EXPECT_THROW(grabber.Grab({0, 0, 1, 1}), CaptureError);
}

// Monitors are read afresh at every call. The primary one is the one RandR flags, else the
// one holding the primary output, else the first.
TEST_F(X11ScreenGrabberTest, MonitorsFollowTheLayoutAndThePrimaryRule) {
    struct Case {
        const char* name;
        bool flagRight;
        bool rightHoldsOutput;
        bool primaryOutput;
        const char* primary;
    };
    X11ScreenGrabber grabber;
    // Flagged sets the RandR primary flag on the right monitor. HoldsThePrimaryOutput sets no flag
    // but gives the right monitor the output made primary. First sets neither, so the rule falls
    // back to the first monitor, QUILL_LEFT.
    for (const Case& c : {Case{"Flagged", true, false, false, "QUILL_RIGHT"},
                          Case{"HoldsThePrimaryOutput", false, true, true, "QUILL_RIGHT"},
                          Case{"First", false, false, false, "QUILL_LEFT"}}) {
        SCOPED_TRACE(c.name);
        MonitorLayout layout(
            {{"QUILL_LEFT", {0, 0, 1000, 1080}, false, !c.rightHoldsOutput},
             {"QUILL_RIGHT", {1000, 100, 900, 700}, c.flagRight, c.rightHoldsOutput}},
            c.primaryOutput);
        ASSERT_TRUE(layout.ok());
        std::vector<Monitor> monitors = grabber.Monitors();
        ASSERT_EQ(monitors.size(), 2u);
        // Sorted by name, because only membership and flags are checked, not the order Monitors
        // returns.
        std::sort(monitors.begin(), monitors.end(),
                  [](const Monitor& a, const Monitor& b) { return a.name < b.name; });
        EXPECT_EQ(monitors[0].name, "QUILL_LEFT");
        EXPECT_EQ(monitors[0].rect, (Rect{0, 0, 1000, 1080}));
        EXPECT_EQ(monitors[1].name, "QUILL_RIGHT");
        EXPECT_EQ(monitors[1].rect, (Rect{1000, 100, 900, 700}));
        EXPECT_EQ(monitors[0].primary, std::string(c.primary) == "QUILL_LEFT");
        EXPECT_EQ(monitors[1].primary, std::string(c.primary) == "QUILL_RIGHT");
    }
    // Each layout is gone once its loop pass ends, so a fresh read finds the single remaining
    // monitor, and it is primary.
    const std::vector<Monitor> after = grabber.Monitors();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0].primary);
}

}  // namespace
}  // namespace quill
