#include "capture/window_capture.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_screen_grabber.h"
#include "platform/fake/fake_windows.h"
#include "processing_fixture.h"
#include "support/file_io.h"

namespace quill {
namespace {

// Every desktop pixel has its own colour.
uint32_t DesktopColour(int x, int y) {
    return static_cast<uint32_t>((x * 5) & 0xff) << 16 |
           static_cast<uint32_t>((y * 11) & 0xff) << 8 | static_cast<uint32_t>((x ^ y) & 0xff);
}

// A 200 x 100 monitor with an editor window whose frame is 30 x 40 at (10, 20), and a
// monitor of 100 x 50 on its right.
class WindowCaptureTest : public testing::ProcessingFixture {
protected:
    void SetUp() override {
        grabber_.monitors = {{"A", {0, 0, 200, 100}, true}, {"B", {200, 0, 100, 50}, false}};
        grabber_.Resize(300, 100);
        grabber_.Fill(DesktopColour);
        windows_.stacked = {{5, WindowKind::Normal, false, false, true, "Editor"}};
        windows_.frames[5] = {10, 20, 30, 40};
        window_.MoveOutOfTheWay();
        log_.calls.clear();
    }

    // The main window back in front, as the picked-window capture does it.
    std::function<void()> BringBack() {
        return [this] {
            window_.PutBack();
            log_.Add("front");
        };
    }

    // The desktop's pixels in `r` as an RGB bitmap.
    Bitmap Expected(const Rect& r) const {
        Bitmap b = MakeBitmap(r.width, r.height, 3);
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const uint32_t c = grabber_.PixelAt(r.x + x, r.y + y);
                uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 3;
                p[0] = static_cast<uint8_t>(c >> 16);
                p[1] = static_cast<uint8_t>(c >> 8);
                p[2] = static_cast<uint8_t>(c);
            }
        }
        return b;
    }

    fake::FakeScreenGrabber grabber_;
    fake::FakeWindowSystem windows_;
    WindowCapture capture_{
        {windows_, grabber_, prompts_, waiter_, namer_, tail_, [this] { return settings_; }}};
};

TEST_F(WindowCaptureTest, PickedWindowIsSavedWholeUnderItsTitle) {
    const std::string png = capture_.ProcessWindowCapture(5, BringBack());
    EXPECT_EQ(png, TempFolder() + "2011-03-13 - 14.05.09 ~ Editor.png");
    EXPECT_EQ(windows_.activated, (std::vector<WindowId>{5}));
    EXPECT_EQ(grabber_.grabs, (std::vector<Rect>{{10, 20, 30, 40}}));
    const Bitmap saved = DecodePng(ReadFileBytes(png));
    EXPECT_TRUE(saved.pixels == Expected({10, 20, 30, 40}).pixels);
    // Upload mode: the main window comes back in front before the file is queued.
    EXPECT_EQ(log_.calls,
              (std::vector<std::string>{"process", "back", "front", "queue:" + png, "pump"}));
    EXPECT_EQ(TempFiles().size(), 1u) << "the raw bitmap is gone";
    EXPECT_TRUE(prompts_.messages.empty());
}

// What the request fixed to follow the capture reaches the tail: here, the Capture mode
// alone, so the picture is previewed and not queued, although the buttons say Upload.
TEST_F(WindowCaptureTest, RequestsOwnModeReachesTheTail) {
    window_.mode = {false, true};
    const std::string png = capture_.ProcessWindowCapture(5, BringBack(), CaptureMode{true, false});
    EXPECT_EQ(log_.calls,
              (std::vector<std::string>{"process", "preview:" + png, "back", "front", "pump"}));
}

TEST_F(WindowCaptureTest, FrameIsClippedToTheMonitorsAndTheTitleCut) {
    windows_.stacked[0].title = std::string(300, 'T');
    windows_.frames[5] = {-10, 30, 400, 40};
    const std::optional<WindowShot> shot = CapturePickedWindow(windows_, grabber_, 5);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->title, std::string(254, 'T'));
    EXPECT_EQ(grabber_.grabs, (std::vector<Rect>{{0, 30, 300, 40}}));
    // The file's name holds as much of it as a file name can.
    const std::string png = capture_.ProcessWindowCapture(5, BringBack());
    const std::string name = png.substr(TempFolder().size());
    EXPECT_EQ(name.rfind("2011-03-13 - 14.05.09 ~ TTTT", 0), 0u) << name;
    EXPECT_LE(name.size(), 255u);
    EXPECT_TRUE(std::filesystem::is_regular_file(png));
}

TEST_F(WindowCaptureTest, GoneOrInvisibleWindowIsACaptureError) {
    struct Case {
        const char* name;
        std::optional<Rect> frame;
    };
    for (const Case& c : {Case{"Gone", std::nullopt}, Case{"BesideTheMonitors", {{500, 0, 30, 40}}},
                          Case{"Empty", {{10, 20, 0, 40}}}}) {
        SCOPED_TRACE(c.name);
        if (c.frame) {
            windows_.frames[5] = *c.frame;
        } else {
            windows_.frames.erase(5);
        }
        window_.MoveOutOfTheWay();
        log_.calls.clear();
        prompts_.messages.clear();
        EXPECT_EQ(capture_.ProcessWindowCapture(5, BringBack()), "");
        // The main window is back in front when the message shows; nothing was written.
        EXPECT_EQ(log_.calls, (std::vector<std::string>{"back", "front"}));
        EXPECT_EQ(prompts_.messages, (std::vector<std::string>{"Capture Error"}));
        EXPECT_TRUE(TempFiles().empty());
    }
}

TEST_F(WindowCaptureTest, RefusedGrabIsACaptureErrorWithItsReason) {
    grabber_.failure = CaptureError("the server refused");
    EXPECT_EQ(capture_.ProcessWindowCapture(5, BringBack()), "");
    EXPECT_EQ(prompts_.messages, (std::vector<std::string>{"Capture Error: the server refused"}));
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"back", "front"}));
}

TEST_F(WindowCaptureTest, HotkeyCaptureTakesTheActiveWindowWhereItIs) {
    EXPECT_EQ(capture_.ProcessHotkeyCapture(BringBack()), "");
    EXPECT_EQ(prompts_.messages, (std::vector<std::string>{"Capture Error"}));  // none active

    windows_.active = 5;
    prompts_.messages.clear();
    const std::string png = capture_.ProcessHotkeyCapture(BringBack());
    EXPECT_FALSE(png.empty());
    EXPECT_TRUE(windows_.activated.empty());
    EXPECT_EQ(grabber_.grabs, (std::vector<Rect>{{10, 20, 30, 40}}));
    EXPECT_TRUE(prompts_.messages.empty());
}

// The desktop's chooser (Wayland) hands over a picture, or refuses with a reason.
class ChosenFromTheGrabber : public ChosenScreenshot {
public:
    explicit ChosenFromTheGrabber(ScreenGrabber& grabber) : grabber_(grabber) {}
    std::optional<CaptureError> refusal;
    ScreenPixels TakeChosen() override {
        if (refusal) {
            throw *refusal;
        }
        return grabber_.Grab({10, 20, 30, 40});
    }

private:
    ScreenGrabber& grabber_;
};

TEST_F(WindowCaptureTest, ChosenWindowGoesThroughTheSameTailUnderItsOwnName) {
    ChosenFromTheGrabber chosen(grabber_);
    const WindowShotSink sink{prompts_, waiter_, namer_, tail_, [this] { return settings_; }};
    const std::string png = ProcessChosenWindow(chosen, sink, BringBack());
    EXPECT_EQ(png, TempFolder() + "2011-03-13 - 14.05.09 ~ Window.png");
    EXPECT_TRUE(DecodePng(ReadFileBytes(png)).pixels == Expected({10, 20, 30, 40}).pixels);
    EXPECT_EQ(log_.calls,
              (std::vector<std::string>{"process", "back", "front", "queue:" + png, "pump"}));

    log_.calls.clear();
    window_.MoveOutOfTheWay();
    chosen.refusal = CaptureError("The screenshot was cancelled in the desktop's dialog.");
    EXPECT_EQ(ProcessChosenWindow(chosen, sink, BringBack()), "");
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"away", "back", "front"}));
    EXPECT_EQ(prompts_.messages,
              (std::vector<std::string>{
                  "Capture Error: The screenshot was cancelled in the desktop's dialog."}));
}

}  // namespace
}  // namespace quill
