// Runs on a private session bus (the test programs are started by dbus-run-session), with
// a fake screenshot portal on its own connection and thread.
#include "platform/portal/portal_screenshot.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <filesystem>

#include "fakes/fake_portal.h"
#include "fixtures/gui_test.h"
#include "platform/portal/portal_screen_grabber.h"
#include "support/file_io.h"

namespace quill {
namespace {

using Answer = testing::FakePortal::Answer;
using Status = PortalShot::Status;
using namespace std::chrono_literals;

class PortalScreenshotTest : public testing::GuiTest {
protected:
    PortalScreenshot portal_{QDBusConnection::sessionBus(), {300ms, 300ms}};
};

TEST_F(PortalScreenshotTest, EachUntakenShotEndsWithItsOwnStatusAndMessage) {
    struct Case {
        const char* name;
        Answer answer;
        Status status;
        const char* message;
    };
    for (const Case& c : {
             Case{"Cancelled", Answer::Cancel, Status::Cancelled,
                  "The screenshot was cancelled in the desktop's dialog."},
             Case{"Failed", Answer::Fail, Status::Failed,
                  "The desktop refused to take a screenshot."},
             Case{"NoAnswer", Answer::Silence, Status::NoAnswer,
                  "The desktop's screenshot portal did not answer in time."},
         }) {
        SCOPED_TRACE(c.name);
        testing::FakePortal fake;
        ASSERT_TRUE(fake.Registered());
        fake.AnswerWith(c.answer);
        const PortalShot shot = portal_.Take(false);
        EXPECT_EQ(shot.status, c.status);
        EXPECT_EQ(PortalShotMessage(shot), c.message);
        PortalScreenGrabber grabber(
            portal_, [] { return std::vector<LogicalOutput>{}; },
            [](const std::string&) -> Bitmap { throw QuillError("not to be decoded"); });
        try {
            grabber.Grab({0, 0, 1, 1});
            ADD_FAILURE() << "no CaptureError";
        } catch (const CaptureError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(PortalScreenshotTest, MissingPortalIsSaidAtOnceAndNotOffered) {
    const auto start = std::chrono::steady_clock::now();
    const PortalShot shot = portal_.Take(true);
    EXPECT_EQ(shot.status, Status::Missing) << shot.detail;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms) << "waited for the deadline";
    EXPECT_NE(PortalShotMessage(shot).find("no screenshot portal"), std::string::npos);
    EXPECT_FALSE(portal_.Available());

    testing::FakePortal fake;
    ASSERT_TRUE(fake.Registered());
    EXPECT_TRUE(portal_.Available());
}

TEST_F(PortalScreenshotTest, RequestCarriesItsTokenAndInteractivity) {
    testing::FakePortal fake;
    ASSERT_TRUE(fake.Registered());
    fake.AnswerWith(Answer::Cancel);
    portal_.Take(false);
    portal_.Take(true);
    const std::vector<QVariantMap> calls = fake.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].value("interactive").toBool());
    EXPECT_TRUE(calls[1].value("interactive").toBool());
    const QString first = calls[0].value("handle_token").toString();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, calls[1].value("handle_token").toString()) << "tokens are never reused";
}

TEST_F(PortalScreenshotTest, TakenPictureIsReadThenDeleted) {
    testing::FakePortal fake;
    ASSERT_TRUE(fake.Registered());
    const std::string path = WriteTempFile("out.png", "picture bytes");
    fake.AnswerWith(Answer::Picture, QStringLiteral("file://") + QString::fromStdString(path));
    std::string seen;
    const Bitmap picture = TakePortalPicture(portal_, false, [&](const std::string& file) {
        seen = ReadFileBytes(file);
        return MakeBitmap(2, 1, 3);
    });
    EXPECT_EQ(seen, "picture bytes");
    EXPECT_EQ(picture.width, 2);
    EXPECT_FALSE(std::filesystem::exists(path));

    // A picture that cannot be read is a capture error, and its file goes too.
    WriteTempFile("out.png", "broken");
    try {
        TakePortalPicture(portal_, false,
                          [](const std::string&) -> Bitmap { throw QuillError("bad PNG"); });
        ADD_FAILURE() << "no CaptureError";
    } catch (const CaptureError& e) {
        EXPECT_NE(std::string(e.what()).find("bad PNG"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PortalScreenshotTest, AnswerNamingNoLocalFileFails) {
    testing::FakePortal fake;
    ASSERT_TRUE(fake.Registered());
    fake.AnswerWith(Answer::Picture, QStringLiteral("https://example.invalid/shot.png"));
    const PortalShot shot = portal_.Take(false);
    EXPECT_EQ(shot.status, Status::Failed);
    EXPECT_NE(shot.detail.find("no local file"), std::string::npos);
}

}  // namespace
}  // namespace quill
