#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "app/gui/mode_button.h"
#include "app/gui/window_adapters.h"
#include "capture/capture_flow.h"
#include "fakes/capture_fakes.h"
#include "fixtures/gui_test.h"
#include "harness/main_window_harness.h"

namespace quill {
namespace {

constexpr const char* kHint =
    "Usage hints: select an area of the screen by holding the left mouse button. Use ESC or "
    "right-click to cancel";

class CaptureWindowTest : public testing::GuiTest {
protected:
    // The window shown, as after start-up (its stored values restored).
    std::unique_ptr<MainWindow> Shown() {
        auto form = deps_.Make();
        form->show();
        EXPECT_TRUE(ProcessEventsUntil([&] { return form->isVisible(); }));
        return form;
    }

    testing::MainWindowHarness deps_;
};

// The capture tool buttons make their kind's request; the hot-key button arms F11.
TEST_F(CaptureWindowTest, ToolButtonsRequestTheirKindOfCapture) {
    auto form = Shown();
    const CommandControls& c = form->Controls().command;
    c.ButtonSelectAeroWindow->setEnabled(true);
    for (QToolButton* b : {c.ButtonCaptureArea, c.ButtonSelectAeroWindow,
                           c.ButtonSelectWindowHotKey, c.ButtonPasteFromClipboard}) {
        b->setEnabled(true);
        b->click();
    }
    EXPECT_EQ(deps_.captureRequests,
              (std::vector<CaptureKind>{CaptureKind::Area, CaptureKind::PickedWindow,
                                        CaptureKind::Clipboard}));
    EXPECT_EQ(deps_.hotkeyArmings, 1);
}

TEST_F(CaptureWindowTest, CommandLineCaptureIsRequestedOnceTheWindowIsUp) {
    deps_.startupCommand = CommandId::CaptureClipboard;
    auto form = Shown();
    EXPECT_TRUE(ProcessEventsUntil([&] { return !deps_.captureRequests.empty(); }));
    EXPECT_EQ(deps_.captureRequests, (std::vector<CaptureKind>{CaptureKind::Clipboard}));
}

// The start-up tick brings the window forward only when nothing came first: a hand-over's
// bring-forward keeps its activation token, a window minimised at once stays minimised.
TEST_F(CaptureWindowTest, StartUpTickLeavesAWindowThatSomethingCameToFirst) {
    for (const bool minimise : {false, true}) {
        SCOPED_TRACE(minimise ? "minimised" : "brought forward");
        deps_.captureRequests.clear();
        deps_.startupCommand = CommandId::CaptureClipboard;  // made at the end of the tick
        auto form = Shown();
        if (minimise) {
            form->showMinimized();
        } else {
            form->BringForward("launcher-token");
        }
        ASSERT_TRUE(ProcessEventsUntil([&] { return !deps_.captureRequests.empty(); }));
        EXPECT_EQ(form->isMinimized(), minimise);
        EXPECT_EQ(form->LastActivationToken(), minimise ? "" : "launcher-token");
    }
}

TEST_F(CaptureWindowTest, ModeButtonsAreTheCaptureMode) {
    auto form = Shown();
    MainWindowCaptureWindow window(*form);
    const CommandControls& c = form->Controls().command;
    for (const auto& [capture, upload] : {std::pair{false, true}, std::pair{true, true},
                                          std::pair{true, false}, std::pair{false, false}}) {
        c.CaptureOptionButton->setChecked(capture);
        c.UploadOptionButton->setChecked(upload);
        EXPECT_EQ(window.Mode().capture, capture);
        EXPECT_EQ(window.Mode().upload, upload);
    }
}

// The window leaves the screen for the capture and comes back at its place; a window that
// was minimised stays minimised.
TEST_F(CaptureWindowTest, WindowIsHiddenForTheCaptureAndShownAgainInPlace) {
    auto form = Shown();
    form->move(130, 90);
    MainWindowCaptureWindow window(*form);
    window.PutBack();
    EXPECT_TRUE(form->isVisible()) << "nothing to put back yet";
    window.MoveOutOfTheWay();
    EXPECT_FALSE(form->isVisible());
    window.MoveOutOfTheWay();
    window.PutBack();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->pos(), QPoint(130, 90));

    form->showMinimized();
    window.MoveOutOfTheWay();
    window.PutBack();
    EXPECT_TRUE(form->isMinimized());
}

// PopupMenu2's tag is stored with the window: a user who saw the area hint once does not
// see it after a restart.
TEST_F(CaptureWindowTest, UsageHintIsShownOncePerUserAcrossARestart) {
    for (int run = 0; run < 2; ++run) {
        auto form = Shown();
        MainWindowCaptureWindow window(*form);
        testing::CallLog log;
        testing::FakeCaptureUploads uploads(log);
        testing::FakeCaptureTimer timer;
        CaptureFlow flow({deps_.prompts, window, uploads, timer, {}, {}});
        flow.RequestArea();
        window.PutBack();
        form->close();
    }
    EXPECT_EQ(deps_.prompts.messages, (std::vector<std::string>{kHint}));
    EXPECT_EQ(deps_.store.values.at({"QuilletUploader", "PopupMenu2_Tag"}), "1");
}

}  // namespace
}  // namespace quill
