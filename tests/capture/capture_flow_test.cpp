/*
 * Tests CaptureFlow, which turns capture requests into a timer-delayed call of one of four
 * routines. A request is first checked against the mode buttons, or against its own follow-up
 * mode. It may then show the one-time area hint, run the window picker, move the main window away,
 * set the upload label and arm the timer; Tick then runs the latest pending request. The fixture's
 * routines and picker log to one CallLog and keep each request, so tests check both the order of
 * side effects and the exact request each routine got. The last test stores the hint's tag through
 * FormStorage across two runs.
 */
#include "capture/capture_flow.h"

#include <gtest/gtest.h>

#include "fakes/capture_fakes.h"
#include "platform/fake/fake_ports.h"
#include "settings/form_storage.h"
#include "settings/option_schema.h"

namespace quill {
namespace {

// The flow shows the hint on the first area request, and the refusal when neither mode is on.
constexpr const char* kHint =
    "Usage hints: select an area of the screen by holding the left mouse button. Use ESC or "
    "right-click to cancel";
constexpr const char* kNoMode = "You must select at least 1 capture/upload option";

class CaptureFlowTest : public ::testing::Test {
protected:
    // Logs the routine's name and keeps a copy of its request, so ran_ lines up with the routine
    // entries in log_.
    void Ran(const std::string& routine, const CaptureRequest& request) {
        log_.Add(routine);
        ran_.push_back(request);
    }

    testing::CallLog log_;
    std::vector<CaptureRequest> ran_;  // what each routine was handed
    fake::FakePrompts prompts_;
    testing::FakeCaptureWindow window_{log_};
    testing::FakeCaptureUploads uploads_{log_};
    testing::FakeCaptureTimer timer_;
    std::optional<WindowId> picked_;  // what the picker answers; nothing: cancelled
    // The window routine logs its window id. The picker logs whether the main window was already
    // away, which shows whether it runs before the window moves.
    CaptureFlow flow_{
        {prompts_,
         window_,
         uploads_,
         timer_,
         {.area = [this](const CaptureRequest& r) { Ran("area", r); },
          .clipboard = [this](const CaptureRequest& r) { Ran("clipboard", r); },
          .window =
              [this](const CaptureRequest& r) { Ran("window:" + std::to_string(r.window), r); },
          .activeWindow = [this](const CaptureRequest& r) { Ran("active", r); }},
         {.pickWindow =
              [this] {
                  log_.Add(window_.outOfTheWay ? "picker (window away)" : "picker");
                  return picked_;
              },
          .armHotkey = [this] { log_.Add("arm"); }}}};
};

// Five requests plus ModeCheck give six refusals, since ModeCheck also shows the message and
// returns false. None of the requests reaches the picker, arming, hint, window move, timer or
// label.
TEST_F(CaptureFlowTest, WithoutAModeEveryRequestIsRefusedAndChangesNothing) {
    window_.mode = {false, false};
    flow_.RequestArea();
    flow_.RequestClipboard();
    flow_.RequestPickedWindow();
    flow_.RequestHotkeyArming();
    flow_.Request(CaptureKind::ActiveWindow);
    EXPECT_FALSE(flow_.ModeCheck());
    EXPECT_EQ(prompts_.messages, (std::vector<std::string>(6, kNoMode)));
    EXPECT_TRUE(log_.calls.empty()) << "no picker, no arming";
    EXPECT_EQ(window_.areaHintTag, 0) << "the hint is not marked as shown";
    EXPECT_FALSE(window_.outOfTheWay);
    EXPECT_EQ(timer_.enables, 0);
    EXPECT_EQ(uploads_.lastFileName, "");
    EXPECT_EQ(flow_.PendingKind(), CaptureKind::None);
}

// Either mode button alone is enough. The hint appears on the first pass only, after which the tag
// is 1. Each pass logs "away" from the request, "area" from the tick and "back" from the test's
// PutBack.
TEST_F(CaptureFlowTest, AreaRequestShowsTheHintOnceMovesTheWindowAndArmsTheTimer) {
    for (CaptureMode mode : {CaptureMode{true, false}, CaptureMode{false, true}}) {
        window_.mode = mode;
        flow_.RequestArea();
        EXPECT_TRUE(window_.outOfTheWay);
        EXPECT_TRUE(timer_.enabled);
        EXPECT_EQ(uploads_.lastFileName, "[capture]");
        EXPECT_EQ(flow_.PendingKind(), CaptureKind::Area);
        flow_.Tick();
        EXPECT_FALSE(timer_.enabled) << "the tick disables its timer";
        window_.PutBack();
    }
    EXPECT_EQ(prompts_.messages, (std::vector<std::string>{kHint}));
    EXPECT_EQ(window_.areaHintTag, 1);
    EXPECT_EQ(log_.calls,
              (std::vector<std::string>{"away", "area", "back", "away", "area", "back"}));
}

// With both modes on there is no refusal; the clipboard capture neither moves the window nor shows
// a hint.
TEST_F(CaptureFlowTest, ClipboardRequestLeavesTheWindowAndRunsTheClipboardCapture) {
    window_.mode = {true, true};
    flow_.RequestClipboard();
    EXPECT_FALSE(window_.outOfTheWay);
    EXPECT_TRUE(timer_.enabled);
    EXPECT_EQ(uploads_.lastFileName, "(clipboard)");
    flow_.Tick();
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"clipboard"}));
    EXPECT_TRUE(prompts_.messages.empty()) << "no usage hint for the clipboard";
}

TEST_F(CaptureFlowTest, PickedWindowIsCapturedWithTheMainWindowOutOfTheWay) {
    window_.mode = {true, false};
    picked_ = 42;
    flow_.RequestPickedWindow();
    EXPECT_TRUE(window_.outOfTheWay);
    EXPECT_TRUE(timer_.enabled);
    EXPECT_EQ(uploads_.lastFileName, "(window)");
    // The picked id is held until the tick, which hands it to the routine and resets it to 0.
    EXPECT_EQ(flow_.PickedWindow(), 42u);
    flow_.Tick();
    EXPECT_EQ(flow_.PickedWindow(), 0u);
    // The picker runs with the main window in place; it goes once a window is picked.
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"picker", "away", "window:42"}));
}

// A picker that answers nothing leaves the window, timer and label untouched and shows no message.
TEST_F(CaptureFlowTest, CancelledPickerLeavesEverythingAsItWas) {
    window_.mode = {false, true};
    flow_.RequestPickedWindow();
    EXPECT_FALSE(window_.outOfTheWay);
    EXPECT_FALSE(timer_.enabled);
    EXPECT_EQ(uploads_.lastFileName, "");
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"picker"}));
    EXPECT_TRUE(prompts_.messages.empty());
}

// Arming only calls armHotkey. The timer starts on HotkeyFired, and the tick runs the
// active-window routine without moving the main window.
TEST_F(CaptureFlowTest, HotkeyArmsThenItsPressCapturesTheActiveWindow) {
    window_.mode = {true, true};
    flow_.RequestHotkeyArming();
    EXPECT_FALSE(timer_.enabled);
    flow_.HotkeyFired();
    EXPECT_TRUE(timer_.enabled);
    EXPECT_EQ(uploads_.lastFileName, "(window)");
    flow_.Tick();
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"arm", "active"}));
    EXPECT_FALSE(window_.outOfTheWay);
}

// What a desktop shortcut asks for (`--capture active`): the window active when the timer
// ticks, without arming.
TEST_F(CaptureFlowTest, ActiveWindowRequestCapturesWithoutArming) {
    window_.mode = {true, false};
    flow_.Request(CaptureKind::ActiveWindow);
    EXPECT_EQ(uploads_.lastFileName, "(window)");
    flow_.Tick();
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"active"}));
}

// Every request of the program's own waits 250 ms and names its label; what follows it is
// left to the mode buttons as they stand when the capture ends.
TEST_F(CaptureFlowTest, RequestsOfTheButtonsWaitAQuarterSecondAndLeaveTheModeOpen) {
    // With the tag already 1, no hint is shown. picked_ answers the picker for PickedWindow, the
    // third kind, which is why ran_[2].window is 7.
    window_.mode = {true, true};
    window_.areaHintTag = 1;
    picked_ = 7;
    for (CaptureKind kind : {CaptureKind::Area, CaptureKind::Clipboard, CaptureKind::PickedWindow,
                             CaptureKind::ActiveWindow}) {
        flow_.Request(kind);
        EXPECT_EQ(timer_.delay, std::chrono::milliseconds(250));
        flow_.Tick();
        ASSERT_FALSE(ran_.empty());
        EXPECT_EQ(ran_.back().kind, kind);
        EXPECT_EQ(ran_.back().label, uploads_.lastFileName);
        // then stays empty on the request, so what follows is decided by the buttons when the
        // capture ends.
        EXPECT_FALSE(ran_.back().then) << "read when the capture ends";
        window_.PutBack();
    }
    EXPECT_EQ(ran_[2].window, 7u);
}

// A request is a value: its tick runs it as it was made (kind, region, window, delay and
// what follows), whatever the mode buttons say by then; a request that fixes what follows
// is checked against that, not against the buttons.
TEST_F(CaptureFlowTest, RequestRunsAsItWasMade) {
    // Both buttons are off, yet the request is accepted because its own then is capture only. The
    // buttons change to upload only before the tick, and the routine still receives a request
    // equal to the one made, region and 3-second delay included.
    window_.mode = {false, false};
    window_.areaHintTag = 1;
    CaptureRequest area = CaptureRequestFor(CaptureKind::Area);
    area.region = Rect{10, 20, 30, 40};
    area.delay = std::chrono::seconds(3);
    area.then = CaptureMode{true, false};
    flow_.Request(area);
    EXPECT_TRUE(prompts_.messages.empty()) << "its own mode is not neither";
    EXPECT_EQ(timer_.delay, std::chrono::seconds(3));
    window_.mode = {false, true};
    flow_.Tick();
    ASSERT_EQ(ran_.size(), 1u);
    EXPECT_EQ(ran_[0], area);

    // A named window skips the picker, and "away" still comes before "window:99" in the log.
    CaptureRequest window = CaptureRequestFor(CaptureKind::PickedWindow);
    window.window = 99;
    flow_.Request(window);
    flow_.Tick();
    EXPECT_EQ(ran_.back().window, 99u);
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"away", "area", "away", "window:99"}))
        << "a request that names its window runs no picker";

    // A request whose own follow-up is neither is refused, even though the upload button is on.
    CaptureRequest neither = CaptureRequestFor(CaptureKind::Clipboard);
    neither.then = CaptureMode{false, false};
    flow_.Request(neither);
    EXPECT_EQ(prompts_.messages, (std::vector<std::string>{kNoMode}));
}

// The later request of two within the timer's interval is the one that runs.
TEST_F(CaptureFlowTest, TickRunsTheLatestRequestOnce) {
    // The area's "away" is logged when it is requested, but the tick runs only the later clipboard
    // request.
    window_.mode = {false, true};
    window_.areaHintTag = 1;
    flow_.RequestArea();
    flow_.RequestClipboard();
    flow_.Tick();
    EXPECT_EQ(log_.calls, (std::vector<std::string>{"away", "clipboard"}));
}

// PopupMenu2's tag is one of the main window's stored values: a user who saw the hint does
// not see it again after a restart.
TEST(CaptureUsageHint, ShownOncePerUserAcrossARestart) {
    // One store outlives both runs. Each run builds fresh values, restores them from the store,
    // requests the area twice and saves, so the tag set in the first run is read back in the
    // second.
    fake::FakeKeyValueStore store;
    int hints = 0;
    for (int run = 0; run < 2; ++run) {
        OptionValues values(MainWindowSchema());
        FormStorage storage(store);
        storage.Restore(values);

        class StoredTagWindow : public testing::FakeCaptureWindow {
        public:
            StoredTagWindow(testing::CallLog& log, OptionValues& values)
                : FakeCaptureWindow(log), values_(values) {}
            int AreaHintTag() const override { return values_.Number("PopupMenu2"); }
            void SetAreaHintTag(int tag) override { values_.SetNumber("PopupMenu2", tag); }

        private:
            OptionValues& values_;
        };
        testing::CallLog log;
        StoredTagWindow window(log, values);
        window.mode = {false, true};
        fake::FakePrompts prompts;
        testing::FakeCaptureUploads uploads(log);
        testing::FakeCaptureTimer timer;
        // Empty routines and picker hooks. Tick is never called, so only the request side runs.
        CaptureFlow flow({prompts, window, uploads, timer, {}, {}});
        flow.RequestArea();
        flow.RequestArea();
        hints += static_cast<int>(prompts.messages.size());
        storage.Save(values, Rect::FromEdges(0, 0, 490, 478), {96, 1920, 1080});
    }
    // One hint over four area requests in two runs. The saved tag is stored as the text "1" under
    // the options section's PopupMenu2_Tag key.
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(store.values.at({kOptionsSection, "PopupMenu2_Tag"}), "1");
}

}  // namespace
}  // namespace quill
