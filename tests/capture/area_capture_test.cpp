/*
 * Tests AreaCapture against a fake grabber that shows two monitors filled with a
 * position-dependent colour, and a fake crop wizard that answers with a preset rectangle. The
 * processing fixture supplies the window, prompts, upload queue and temp folder. Each test calls
 * ProcessScreenCap, which returns the saved PNG's path or an empty string, and compares the
 * decoded file's pixels with the desktop's. Other checks cover when the main window comes back
 * relative to processing, the silent end of a cancel, the message for a refused grab and the
 * dropping of a nested request.
 */
#include "capture/area_capture.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_screen_grabber.h"
#include "processing_fixture.h"
#include "support/file_io.h"
#include "support/paths.h"

namespace quill {
namespace {

// Every desktop pixel has its own colour.
uint32_t DesktopColour(int x, int y) {
    // Red is 7x, green is 13y and blue is x+3y, each cut to its low byte. For (9, 5) that gives
    // 63, 65 and 24; the first test reads that red back at its end.
    return static_cast<uint32_t>((x * 7) & 0xff) << 16 |
           static_cast<uint32_t>((y * 13) & 0xff) << 8 | static_cast<uint32_t>((x + 3 * y) & 0xff);
}

class AreaCaptureTest : public testing::ProcessingFixture {
protected:
    // The desktop is 360 by 120 so that it covers both monitors. The window starts out of the way
    // and the log is emptied afterwards, so a test's log holds only what the capture does.
    void SetUp() override {
        // A left monitor and a smaller primary monitor on its right.
        grabber_.monitors = {{"LEFT", {0, 0, 200, 120}, false},
                             {"RIGHT", {200, 0, 160, 100}, true}};
        grabber_.Resize(360, 120);
        grabber_.Fill(DesktopColour);
        window_.MoveOutOfTheWay();
        log_.calls.clear();
    }

    // The desktop's pixels in `r` as an RGB bitmap.
    Bitmap Expected(const Rect& r) const {
        // Splits each packed colour into red, green and blue bytes, three per pixel, the layout
        // the saved PNG is compared in.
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
    testing::FakeCropWizard wizard_;
    // The settings come through a lambda, so a change a test makes to settings_ reaches the next
    // capture.
    AreaCapture capture_{{grabber_, wizard_, window_, prompts_, waiter_, namer_, tail_,
                          [this] { return settings_; }}};
};

TEST_F(AreaCaptureTest, SavesTheDraggedRectangleInTheScreensTrueColours) {
    struct Case {
        const char* name;
        bool usePrimary;
        Rect grabbed;
        Rect crop;  // in the grabbed picture
        Rect onDesktop;
    };
    // The crop is relative to the grabbed picture, and onDesktop adds the grab's origin. For the
    // primary monitor, 200+0 and 0+3 give 200, 3. OnePixel takes the desktop's last pixel, 359,
    // 119.
    for (const Case& c : {
             Case{"WholeDesktop", false, {0, 0, 360, 120}, {190, 40, 50, 21}, {190, 40, 50, 21}},
             Case{"OnlyPrimaryOnTheRight",
                  true,
                  {200, 0, 160, 100},
                  {0, 3, 160, 97},
                  {200, 3, 160, 97}},
             Case{"OnePixel", false, {0, 0, 360, 120}, {359, 119, 1, 1}, {359, 119, 1, 1}},
         }) {
        SCOPED_TRACE(c.name);
        settings_.usePrimaryMonitor = c.usePrimary;
        wizard_.answer = c.crop;
        const std::string png = capture_.ProcessScreenCap();
        // Every capture in this fixture gets the same generated name in the temp folder.
        EXPECT_EQ(png, TempFolder() + "2011-03-13 - 14.05.09 ~ Capture.png");
        EXPECT_EQ(grabber_.grabs.back(), c.grabbed);
        EXPECT_EQ(wizard_.shownOver.back(), c.grabbed);
        const Bitmap saved = DecodePng(ReadFileBytes(png));
        const Bitmap expected = Expected(c.onDesktop);
        EXPECT_EQ(saved.width, expected.width);
        EXPECT_EQ(saved.height, expected.height);
        EXPECT_TRUE(saved.pixels == expected.pixels) << "not the screen's own colours";
        // Only the PNG stays in the temp folder; by then the raw grab has been removed.
        EXPECT_EQ(TempFiles(), (std::vector<std::string>{"2011-03-13 - 14.05.09 ~ Capture.png"}))
            << "the raw bitmap is gone";
        // Removed so that the next case's temp-folder check finds only its own file.
        std::filesystem::remove(png);
    }
    // The wizard got the unlightened grab; the main window was back before the tail ran.
    EXPECT_EQ(wizard_.shownPixels.size(), 360u * 120u * 4u);
    EXPECT_EQ(wizard_.shownPixels[(5 * 360 + 9) * 4 + 2], (9 * 7) & 0xff);
    // One upload is queued per case.
    EXPECT_EQ(uploads_.queued.size(), 3u);
}

// Date names repeat within a second. Two captures then keep a file each, both still
// queued, and each keeps the generated name the host and the captures folder see.
TEST_F(AreaCaptureTest, TwoCapturesInOneSecondKeepTheirOwnPicturesUnderTheSameName) {
    const Rect crops[] = {{0, 0, 30, 20}, {100, 50, 30, 20}};
    std::vector<std::string> pngs;
    for (const Rect& crop : crops) {
        wizard_.answer = crop;
        pngs.push_back(capture_.ProcessScreenCap());
    }
    // The paths differ even though the file names checked below are equal, so each capture kept
    // its own file.
    ASSERT_NE(pngs[0], pngs[1]);
    EXPECT_EQ(uploads_.queued, pngs);
    for (size_t i = 0; i < pngs.size(); ++i) {
        SCOPED_TRACE(pngs[i]);
        EXPECT_EQ(FileNameOf(pngs[i]), "2011-03-13 - 14.05.09 ~ Capture.png");
        EXPECT_TRUE(pngs[i].starts_with(TempFolder()));
        EXPECT_TRUE(DecodePng(ReadFileBytes(pngs[i])).pixels == Expected(crops[i]).pixels);
    }
}

// A request that names its region takes it without the wizard, cut to what was grabbed; one
// wholly outside ends like a cancel.
TEST_F(AreaCaptureTest, RequestWithARegionTakesItWithoutTheWizard) {
    // The request's region is cut to the grab. x 150..250 against 200..360 leaves 200..250, and y
    // 90..140 against 0..100 leaves 90..100, giving 200, 90, 50x10.
    settings_.usePrimaryMonitor = true;  // grabs 200,0 160x100
    CaptureRequest request = CaptureRequestFor(CaptureKind::Area);
    request.region = Rect{150, 90, 100, 50};
    const std::string png = capture_.ProcessScreenCap(request);
    EXPECT_TRUE(wizard_.shownOver.empty());
    EXPECT_TRUE(DecodePng(ReadFileBytes(png)).pixels == Expected({200, 90, 50, 10}).pixels);
    EXPECT_FALSE(window_.outOfTheWay);

    // This region ends at x 200, where the grab begins, so nothing is left. The capture returns an
    // empty path and queues nothing more.
    request.region = Rect{0, 0, 200, 120};
    EXPECT_EQ(capture_.ProcessScreenCap(request), "");
    EXPECT_TRUE(wizard_.shownOver.empty());
    EXPECT_EQ(uploads_.queued, std::vector<std::string>{png});
}

// In the first call's log the window is back before processing starts. After the cancel, "away" is
// the test's own move and "back" is the capture's.
TEST_F(AreaCaptureTest, WindowComesBackBeforeTheTailAndAfterACancel) {
    wizard_.answer = Rect{1, 1, 5, 5};
    capture_.ProcessScreenCap();
    ASSERT_GE(log_.calls.size(), 2u);
    EXPECT_EQ(log_.calls[0], "back");
    EXPECT_EQ(log_.calls[1], "process");

    log_.calls.clear();
    window_.MoveOutOfTheWay();
    wizard_.answer.reset();
    EXPECT_EQ(capture_.ProcessScreenCap(), "");
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"away", "back"}));
    EXPECT_TRUE(prompts_.messages.empty()) << "cancelling is silent";
}

TEST_F(AreaCaptureTest, RefusedGrabIsACaptureErrorWithTheWindowBack) {
    // The grabber's error text is shown after the "Capture Error: " prefix. The window is put
    // back, and neither a wizard nor a temp file appears.
    grabber_.failure = CaptureError("unsupported screen depth 16");
    EXPECT_EQ(capture_.ProcessScreenCap(), "");
    EXPECT_EQ(prompts_.messages,
              (std::vector<std::string>{"Capture Error: unsupported screen depth 16"}));
    EXPECT_FALSE(window_.outOfTheWay);
    EXPECT_TRUE(wizard_.shownOver.empty());
    EXPECT_TRUE(TempFiles().empty());
}

// A second area request while the wizard is open would overwrite the picture on screen.
TEST_F(AreaCaptureTest, RequestWhileTheWizardIsOpenIsDropped) {
    // Calls during from inside SelectArea, so a second ProcessScreenCap on the same capture starts
    // while the first one's wizard is open.
    class NestingWizard : public testing::FakeCropWizard {
    public:
        std::function<void()> during;
        std::optional<Rect> SelectArea(const ScreenPixels& picture, const Rect& where) override {
            during();
            return FakeCropWizard::SelectArea(picture, where);
        }
    } nesting;
    AreaCapture capture{{grabber_, nesting, window_, prompts_, waiter_, namer_, tail_,
                         [this] { return settings_; }}};
    std::string nested = "not run";
    nesting.during = [&] { nested = capture.ProcessScreenCap(); };
    nesting.answer = Rect{0, 0, 2, 2};
    EXPECT_FALSE(capture.ProcessScreenCap().empty());
    // The nested call returned an empty path and took no grab of its own, while the outer call
    // still saved a file.
    EXPECT_EQ(nested, "");
    EXPECT_EQ(grabber_.grabs.size(), 1u);
}

}  // namespace
}  // namespace quill
