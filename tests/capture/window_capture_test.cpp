#include "capture/window_capture.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_windows.h"

namespace quill {
namespace {

// A screen whose pixel at (x, y) is blue x, green y, red 7 (x, y below 256), and which
// records what it was asked to grab.
class PatternScreen : public ScreenGrabber {
public:
    std::vector<Monitor> monitors = {{"A", {0, 0, 200, 100}, true}};
    std::vector<ScreenRect> grabs;

    std::vector<Monitor> Monitors() override { return monitors; }
    ScreenPixels Grab(const ScreenRect& rect) override {
        grabs.push_back(rect);
        buffer_.assign(static_cast<size_t>(rect.width) * rect.height * 4, 0);
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                uint8_t* p = buffer_.data() + (static_cast<size_t>(y) * rect.width + x) * 4;
                p[0] = static_cast<uint8_t>(rect.x + x);
                p[1] = static_cast<uint8_t>(rect.y + y);
                p[2] = 7;
            }
        }
        return ScreenPixels{buffer_.data(), rect.width, rect.height,
                            static_cast<size_t>(rect.width) * 4};
    }

private:
    std::vector<uint8_t> buffer_;
};

class WindowCaptureTest : public ::testing::Test {
protected:
    WindowCaptureTest() {
        windows_.stacked = {{5, WindowKind::Normal, false, false, true, std::string(300, 'x')}};
        windows_.frames[5] = {10, 20, 30, 40};
    }
    fake::FakeWindowSystem windows_;
    PatternScreen screen_;
};

TEST_F(WindowCaptureTest, PickedWindowIsBroughtForwardAndGrabbedWithItsFrame) {
    const std::optional<WindowShot> shot = CapturePickedWindow(windows_, screen_, 5);
    ASSERT_TRUE(shot);
    EXPECT_EQ(windows_.activated, (std::vector<WindowId>{5}));
    EXPECT_EQ(screen_.grabs, (std::vector<ScreenRect>{{10, 20, 30, 40}}));
    ASSERT_EQ(shot->pixels.width, 30);
    ASSERT_EQ(shot->pixels.height, 40);
    // The frame's last pixel is the screen's pixel at (39, 59).
    const uint8_t* corner = shot->pixels.Row(39) + ptrdiff_t{29} * 4;
    EXPECT_EQ(corner[0], 39);
    EXPECT_EQ(corner[1], 59);
    EXPECT_EQ(corner[2], 7);
    EXPECT_EQ(shot->title, std::string(254, 'x'));
}

TEST_F(WindowCaptureTest, FrameIsClippedToTheMonitors) {
    screen_.monitors.push_back({"B", {200, 0, 100, 50}, false});
    windows_.frames[5] = {-10, 80, 400, 50};
    ASSERT_TRUE(CapturePickedWindow(windows_, screen_, 5));
    EXPECT_EQ(screen_.grabs, (std::vector<ScreenRect>{{0, 80, 300, 20}}));
}

TEST_F(WindowCaptureTest, NothingForAGoneOrInvisibleWindow) {
    EXPECT_FALSE(CapturePickedWindow(windows_, screen_, 99));  // gone
    windows_.frames[5] = {500, 0, 30, 40};                     // beside every monitor
    EXPECT_FALSE(CapturePickedWindow(windows_, screen_, 5));
    windows_.frames[5] = {10, 20, 0, 40};  // empty
    EXPECT_FALSE(CapturePickedWindow(windows_, screen_, 5));
    EXPECT_TRUE(screen_.grabs.empty());
}

TEST_F(WindowCaptureTest, ActiveWindowIsGrabbedWhereItIs) {
    EXPECT_FALSE(CaptureActiveWindow(windows_, screen_));  // no window has the focus
    windows_.active = 5;
    const std::optional<WindowShot> shot = CaptureActiveWindow(windows_, screen_);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(windows_.activated.empty());
    EXPECT_EQ(screen_.grabs, (std::vector<ScreenRect>{{10, 20, 30, 40}}));
}

}  // namespace
}  // namespace quill
