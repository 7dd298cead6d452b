// Runs on a private session bus (the test programs are started by dbus-run-session): the
// area capture of a Wayland session, through a fake screenshot portal, to the stored file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <filesystem>

#include "capture/area_capture.h"
#include "fakes/fake_portal.h"
#include "imaging/preview.h"
#include "platform/portal/portal_screen_grabber.h"
#include "processing_fixture.h"
#include "support/file_io.h"

namespace quill {
namespace {

using namespace std::chrono_literals;

// A picture in which every pixel has its own colour.
Bitmap PortalPicture(int width, int height) {
    Bitmap b = MakeBitmap(width, height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 3;
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 13);
            p[2] = static_cast<uint8_t>(x + 3 * y);
        }
    }
    return b;
}

Bitmap Region(const Bitmap& from, const Rect& r) {
    Bitmap b = MakeBitmap(r.width, r.height, 3);
    for (int y = 0; y < r.height; ++y) {
        std::copy_n(from.Row(r.y + y) + static_cast<size_t>(r.x) * 3, b.Stride(), b.Row(y));
    }
    return b;
}

class PortalAreaCaptureTest : public testing::ProcessingFixture {
protected:
    // Outputs as a compositor reports them: at scale 1 on the left, primary at scale 2.
    std::vector<LogicalOutput> outputs_{{"LEFT", {0, 0, 64, 40}, 1.0, false},
                                        {"RIGHT", {64, 0, 48, 30}, 2.0, true}};
    testing::FakePortal fake_;
    PortalScreenshot portal_{QDBusConnection::sessionBus(), {2s, 2s}};
    PortalScreenGrabber grabber_{portal_, [this] { return outputs_; }, DecodePictureFile};
    testing::FakeCropWizard wizard_;
    AreaCapture capture_{{grabber_, wizard_, window_, prompts_, waiter_, namer_, tail_,
                          [this] { return settings_; }}};
};

TEST_F(PortalAreaCaptureTest, CropIsCutFromThePortalsPictureInItsOwnPixels) {
    ASSERT_TRUE(fake_.Registered());
    struct Case {
        const char* name;
        int pictureWidth;  // the logical layout at the largest scale is 224x80
        int pictureHeight;
        bool usePrimary;
        Rect grabbed;
        Rect crop;  // in the grabbed picture
        Rect inPicture;
    };
    for (const Case& c : {
             Case{"WholeLayout",
                  224,
                  80,
                  false,
                  {0, 0, 224, 80},
                  {120, 10, 50, 21},
                  {120, 10, 50, 21}},
             Case{"OnlyPrimary", 224, 80, true, {128, 0, 96, 60}, {0, 3, 96, 57}, {128, 3, 96, 57}},
             // The portal drew the layout at 1.5 times the toolkit's scale: the primary
             // output's part is (192, 0, 144, 90) of its picture.
             Case{"PortalAtAnotherScale",
                  336,
                  120,
                  true,
                  {128, 0, 96, 60},
                  {0, 3, 144, 87},
                  {192, 3, 144, 87}},
         }) {
        SCOPED_TRACE(c.name);
        const Bitmap picture = PortalPicture(c.pictureWidth, c.pictureHeight);
        const std::string shot = WriteTempFile("portal-shot.png", EncodePng(picture));
        fake_.AnswerWith(testing::FakePortal::Answer::Picture,
                         QStringLiteral("file://") + QString::fromStdString(shot));
        settings_.usePrimaryMonitor = c.usePrimary;
        wizard_.answer = c.crop;
        const std::string png = capture_.ProcessScreenCap();
        ASSERT_FALSE(png.empty()) << (prompts_.messages.empty() ? "" : prompts_.messages.back());
        EXPECT_EQ(wizard_.shownOver.back(), c.grabbed);
        const Bitmap saved = DecodePng(ReadFileBytes(png));
        const Bitmap expected = Region(picture, c.inPicture);
        EXPECT_EQ(saved.width, expected.width);
        EXPECT_EQ(saved.height, expected.height);
        EXPECT_TRUE(saved.pixels == expected.pixels) << "not the portal's own pixels";
        EXPECT_FALSE(std::filesystem::exists(shot)) << "the portal's file is left behind";
        std::filesystem::remove(png);
    }
    ASSERT_EQ(fake_.Calls().size(), 3u);
    EXPECT_FALSE(fake_.Calls()[0].value("interactive").toBool()) << "the frozen screen asks no one";
}

TEST_F(PortalAreaCaptureTest, CancelledPortalEndsTheCaptureWithTheWindowBack) {
    ASSERT_TRUE(fake_.Registered());
    fake_.AnswerWith(testing::FakePortal::Answer::Cancel);
    window_.MoveOutOfTheWay();
    EXPECT_EQ(capture_.ProcessScreenCap(), "");
    EXPECT_EQ(prompts_.messages,
              (std::vector<std::string>{
                  "Capture Error: The screenshot was cancelled in the desktop's dialog."}));
    EXPECT_FALSE(window_.outOfTheWay);
    EXPECT_TRUE(wizard_.shownOver.empty());
}

}  // namespace
}  // namespace quill
