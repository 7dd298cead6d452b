// Runs on a private session bus (the test programs are started by dbus-run-session): the
// window commands of a Wayland session, wired as the program wires them, with the desktop's
// chooser answered by a fake portal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <filesystem>

#include "../processing_fixture.h"
#include "capture/gui/capture_stack.h"
#include "fakes/fake_portal.h"
#include "imaging/preview.h"
#include "platform/portal/portal_screen_grabber.h"
#include "support/file_io.h"

namespace quill {
namespace {

using namespace std::chrono_literals;
using Answer = testing::FakePortal::Answer;

// Tests compare prompts with these texts word for word, so a changed wording in LackText is picked
// up without edits here.
const std::string kNoShortcuts = LackText(Lack::GlobalShortcutsPortal);
const std::string kNoPicker = LackText(Lack::ScreenshotPortal);

class CaptureStackWaylandTest : public testing::ProcessingFixture {
protected:
    // A Wayland desktop without GlobalShortcuts, with or without the screenshot portal's
    // chooser; the ports it lacks are stand-ins.
    CaptureStack::Ports Ports(bool chooser) {
        // Only windowCapture depends on `chooser`: without it the session reports that it lacks
        // the screenshot portal, which WindowRequestWithoutAPortalSaysWhy relies on.
        const SessionCapabilities offers{
            .compositorPlacesWindows = true,
            .windowSource = WindowSource::DesktopChooser,
            .windowCapture = {chooser ? Lack::None : Lack::ScreenshotPortal},
            .liveThumbnails = {Lack::OtherWindowsHidden},
            .globalHotkey = {Lack::GlobalShortcutsPortal}};
        // The cast gives both branches of the conditional the same base type, so either the
        // portal-backed chooser or the empty one is passed.
        ChosenScreenshot& chosen = chooser ? static_cast<ChosenScreenshot&>(chosen_) : noChooser_;
        return {prompts_,
                clipboard_,
                waiter_,
                locale_,
                {grabber_, noPointer_, noWindows_, noThumbnails_, noHotkey_, chosen, offers}};
    }
    CaptureStack::Collaborators With() {
        // settings is read through a lambda on each call, so changes to settings_ after
        // construction are seen; bringing the window forward is only logged as "front".
        return {.window = window_,
                .uploads = uploads_,
                .preview = preview_,
                .processor = processor_,
                .appDataFolder = dirs_.dataHome() + "/Quillet Uploader/",
                .settings = [this] { return settings_; },
                .bringMainWindowForward = [this] { log_.Add("front"); },
                .enableHotkeyButton = [](bool) {},
                .setStatus = [](const std::string&) {}};
    }

    // Spins the Qt event loop in 10 ms slices for up to five seconds, because the portal's answer
    // arrives over D-Bus. It is true only on exactly `count`, so an extra upload also fails.
    bool QueuedReach(size_t count) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (uploads_.queued.size() < count && std::chrono::steady_clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return uploads_.queued.size() == count;
    }

    // fake_ is declared before portal_, so it is built first and destroyed last.
    testing::FakePortal fake_;
    fake::FakeClipboard clipboard_;
    PortalScreenshot portal_{QDBusConnection::sessionBus(), {2s, 2s}};
    PortalScreenGrabber grabber_{portal_, [] { return std::vector<LogicalOutput>{}; },
                                 DecodePictureFile};
    PortalChosenScreenshot chosen_{portal_, DecodePictureFile};
    NoChosenScreenshot noChooser_;
    NoPointerEvents noPointer_;
    NoWindowSystem noWindows_;
    NoLiveThumbnails noThumbnails_;
    NoGlobalHotkey noHotkey_;
};

TEST_F(CaptureStackWaylandTest, WindowCommandsAskTheDesktopsChooser) {
    ASSERT_TRUE(fake_.Registered());
    CaptureStack stack(Ports(true), With());
    Bitmap picture = MakeBitmap(6, 4, 3);
    // One changed byte keeps the picture from being uniform, so the pixel comparison tells it
    // apart from a plain bitmap.
    picture.pixels[5] = 200;
    for (const CaptureKind kind : {CaptureKind::PickedWindow, CaptureKind::ActiveWindow}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::string shot = WriteTempFile("out.png", EncodePng(picture));
        fake_.AnswerWith(Answer::Picture, QStringLiteral("file://") + QString::fromStdString(shot));
        const size_t before = uploads_.queued.size();
        // lastFileName is checked right after Request, before the upload is queued.
        stack.Flow().Request(kind);
        EXPECT_EQ(uploads_.lastFileName, "(window)");
        ASSERT_TRUE(QueuedReach(before + 1));
        const Bitmap stored = DecodePng(ReadFileBytes(uploads_.queued.back()));
        EXPECT_TRUE(stored.pixels == picture.pixels) << "not the chooser's picture";
        EXPECT_NE(uploads_.queued.back().find("Window"), std::string::npos);
        // The chooser's temporary file is gone once the capture is stored.
        EXPECT_FALSE(std::filesystem::exists(shot));
    }
    const std::vector<QVariantMap> calls = fake_.Calls();
    // Each of the two kinds makes exactly one portal call, and both are interactive.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].value("interactive").toBool());
    EXPECT_TRUE(calls[1].value("interactive").toBool());
    EXPECT_TRUE(prompts_.messages.empty());

    // No GlobalShortcuts: arming says how to get the same with the desktop's own key.
    stack.ArmHotkey();
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0], kNoShortcuts);
}

TEST_F(CaptureStackWaylandTest, WindowRequestWithoutAPortalSaysWhy) {
    // Without a chooser, the request only shows the reason: the main window is not moved away and
    // the portal is never called.
    CaptureStack stack(Ports(false), With());
    stack.Flow().Request(CaptureKind::PickedWindow);
    EXPECT_EQ(prompts_.messages, (std::vector<std::string>{kNoPicker}));
    EXPECT_FALSE(window_.outOfTheWay);
    EXPECT_TRUE(fake_.Calls().empty());
}

}  // namespace
}  // namespace quill
