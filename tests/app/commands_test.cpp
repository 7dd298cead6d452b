/*
 * Tests the command table, which ties each command to its command-line word, tray entry and tool
 * button texts, together with the code built on it. That code parses `--capture WORD`, handles the
 * hand-over a running instance receives, and decides each command's availability from session
 * capabilities and app state. CommandRouter runs the work set for a command. CommandStates
 * recomputes availability and notifies its subscribers on each change.
 */
#include "app/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_router.h"
#include "app/command_states.h"
#include "app/hand_over_commands.h"
#include "app/invocation.h"
#include "fixtures/case_name.h"
#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

// Each command where the window and the command line offer it: its word, the tray entry's
// caption, the tool button's hint, the button's and the entry's object names, and the
// separator above the entry.
struct Expected {
    CommandId id;
    std::string word;
    std::string caption;
    std::string hint;
    std::string button;
    std::string trayEntry;
    std::string traySeparator;
};

// Rows are in table order; an empty string means the command has no word, text or place of that
// kind. For example, CaptureActiveWindow has only its word, and RestoreWindow has nothing.
const Expected kExpected[] = {
    {CommandId::SelectFiles, "", "Select files to upload", "Select files to upload",
     "ButtonSelectFiles", "SelectFiles1", ""},
    {CommandId::CaptureArea, "area", "Take a screen capture (Area)", "Take a screen capture (area)",
     "ButtonCaptureArea", "ScreenCapture1", ""},
    {CommandId::CapturePickedWindow, "window", "Select a window (Aero live thumbs)",
     "Select a window (Aero live thumbs)", "ButtonSelectAeroWindow", "SelectawindowAerolivethumbs1",
     ""},
    {CommandId::ArmHotkey, "", "Capture active window (F11 Hotkey)",
     "Capture active window (F11 Hotkey)", "ButtonSelectWindowHotKey", "CaptureactivewindowF111",
     ""},
    {CommandId::CaptureActiveWindow, "active", "", "", "", "", ""},
    {CommandId::CaptureClipboard, "clipboard", "Paste from clipboard", "Paste from clipboard",
     "ButtonPasteFromClipboard", "Pastefromclipboard1", ""},
    {CommandId::OpenSettings, "", "", "Settings", "ButtonSettings", "", ""},
    {CommandId::OpenCapturesFolder, "", "Open captures folder", "Open captures folder",
     "ButtonOpenFolder", "Opencapturesfolder1", "N1"},
    {CommandId::CopyImage, "", "", "Copy last image to clipboard", "ButtonCopyImage", "", ""},
    {CommandId::RestoreWindow, "", "", "", "", "", ""},
    {CommandId::Exit, "", "Exit", "", "", "Exit1", "N2"},
};

// Rows are compared by position, so reordering the table fails here. CommandFor must return the
// table row itself, which is checked by address.
TEST(CommandTableTest, ListsEveryCommandWithItsWordTextsAndPlaces) {
    const std::span<const Command> table = CommandTable();
    ASSERT_EQ(table.size(), std::size(kExpected));
    for (size_t i = 0; i < table.size(); ++i) {
        const Command& row = table[i];
        const Expected& expected = kExpected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row.id, expected.id);
        EXPECT_EQ(&CommandFor(row.id), &row);
        EXPECT_EQ(row.word, expected.word);
        EXPECT_EQ(row.caption, expected.caption);
        EXPECT_EQ(row.hint, expected.hint);
        EXPECT_EQ(row.button, expected.button);
        EXPECT_EQ(row.trayEntry, expected.trayEntry);
        EXPECT_EQ(row.traySeparator, expected.traySeparator);
    }
}

// HandOverTarget that records only RunCommand calls, so a hand-over can be checked to run exactly
// one command.
struct RecordingTarget : HandOverTarget {
    std::vector<CommandId> ran;
    void QueueFile(const std::string&) override {}
    void ImportUploaders(const std::vector<std::string>&) override {}
    void SelectService(int) override {}
    void StartPump() override {}
    void BringForward(const std::string&) override {}
    void RunCommand(CommandId id) override { ran.push_back(id); }
    void EditFile(const std::string&) override {}
};

// Predicate passed as the hand-over's file check; it reports no file for any path.
bool NoFile(const std::string&) {
    return false;
}

// A word of the table reaches its command the two ways it can come: `--capture WORD` on the
// command line, and the hand-over that a running instance receives for it.
TEST(CommandTableTest, EveryWordIsAcceptedOnTheCommandLineAndRunsItsCommand) {
    std::vector<std::string> words;
    for (const Command& row : CommandTable()) {
        // Commands without a word, such as ArmHotkey, cannot be reached this way.
        if (*row.word == '\0') {
            continue;
        }
        SCOPED_TRACE(row.word);
        words.emplace_back(row.word);
        const Invocation invocation = ParseInvocation({"--capture", row.word});
        EXPECT_EQ(invocation.mode, RunMode::Capture) << invocation.error;
        EXPECT_EQ(invocation.arguments, std::vector<std::string>{row.word});
        RecordingTarget target;
        HandleHandOverMessage({HandOverKind::Capture, kHandOverTag, row.word}, target, NoFile);
        EXPECT_EQ(target.ran, std::vector<CommandId>{row.id});
        EXPECT_EQ(CommandForWord(row.word), row.id);
    }
    // Words come in table order, and CommandWords joins them with '|' for the usage text in the
    // unknown-word error. An empty word maps to no command.
    EXPECT_EQ(words, (std::vector<std::string>{"area", "window", "active", "clipboard"}));
    EXPECT_EQ(CommandWords(), "area|window|active|clipboard");
    EXPECT_EQ(ParseInvocation({"--capture", "hotkey"}).error,
              "unknown capture 'hotkey': --capture area|window|active|clipboard");
    EXPECT_EQ(CommandForWord(""), std::nullopt);
}

// The capture requests the words and buttons make: each capture command asks for its kind.
TEST(CommandTableTest, CaptureCommandsRequestTheirKind) {
    EXPECT_EQ(CommandFor(CommandId::CaptureArea).capture, CaptureKind::Area);
    EXPECT_EQ(CommandFor(CommandId::CapturePickedWindow).capture, CaptureKind::PickedWindow);
    EXPECT_EQ(CommandFor(CommandId::CaptureActiveWindow).capture, CaptureKind::ActiveWindow);
    EXPECT_EQ(CommandFor(CommandId::CaptureClipboard).capture, CaptureKind::Clipboard);
    // The hot-key button arms F11; the press makes the request.
    EXPECT_EQ(CommandFor(CommandId::ArmHotkey).capture, CaptureKind::None);
}

// X11 session: only live thumbnails can be missing, when compositing is absent.
SessionCapabilities X11(bool composite) {
    return {.liveThumbnails = {composite ? Lack::None : Lack::Composite}};
}

// Wayland session: the compositor places windows, windows come from a desktop chooser, and live
// thumbnails and the global hotkey are missing. Window capture is missing only without the
// screenshot portal.
SessionCapabilities Wayland(bool screenshotPortal) {
    return {.compositorPlacesWindows = true,
            .windowSource = WindowSource::DesktopChooser,
            .windowCapture = {screenshotPortal ? Lack::None : Lack::ScreenshotPortal},
            .liveThumbnails = {Lack::OtherWindowsHidden},
            .globalHotkey = {Lack::GlobalShortcutsPortal}};
}

// trayEntryEnabled is checked only for commands with a non-empty tray entry, so its value in the
// CopyImage cases is never used.
struct AvailabilityCase {
    const char* name;
    CommandId id;
    CommandConditions conditions;
    Availability expected;
    bool trayEntryEnabled;  // where the command has a tray entry
};

class AvailabilityTest : public ::testing::TestWithParam<AvailabilityCase> {};

TEST_P(AvailabilityTest, SaysWhetherAndWhyNot) {
    const AvailabilityCase& c = GetParam();
    const Availability availability = AvailabilityOf(c.id, c.conditions);
    EXPECT_EQ(availability, c.expected);
    if (const Command& row = CommandFor(c.id); *row.trayEntry != '\0') {
        // An entry that does not follow availability is always enabled; one that does is enabled
        // only when the command is available. PickerWithoutComposite shows the first kind and
        // ClipboardWithoutPicture the second.
        EXPECT_EQ(!row.trayFollowsAvailability || availability.Available(), c.trayEntryEnabled);
    }
}

// Help text for a missing screenshot portal; the text test checks it is the only lack text shown.
const std::string kNoPortal = LackText(Lack::ScreenshotPortal);

// Wayland(false) blocks the picker but not the area capture. ArmHotkey stays available without the
// shortcuts portal and is blocked only while arming.
INSTANTIATE_TEST_SUITE_P(
    Commands, AvailabilityTest,
    ::testing::Values(
        AvailabilityCase{
            "AreaAlways", CommandId::CaptureArea, {.session = Wayland(false)}, {}, true},
        AvailabilityCase{"PickerWithComposite",
                         CommandId::CapturePickedWindow,
                         {.session = X11(true)},
                         {},
                         true},
        // The button is off without live pictures; its tray entry stays usable.
        AvailabilityCase{"PickerWithoutComposite",
                         CommandId::CapturePickedWindow,
                         {.session = X11(false)},
                         {Blocker::SessionLacks, Lack::Composite},
                         true},
        AvailabilityCase{"ChooserStandsInForThePicker",
                         CommandId::CapturePickedWindow,
                         {.session = Wayland(true)},
                         {},
                         true},
        AvailabilityCase{"NoScreenshotPortal",
                         CommandId::CapturePickedWindow,
                         {.session = Wayland(false)},
                         {Blocker::SessionLacks, Lack::ScreenshotPortal},
                         true},
        // Without GlobalShortcuts the button stays: arming tells how to bind the key.
        AvailabilityCase{"HotkeyWithoutShortcutsPortal",
                         CommandId::ArmHotkey,
                         {.session = Wayland(true)},
                         {},
                         true},
        AvailabilityCase{"HotkeyWhileArmed",
                         CommandId::ArmHotkey,
                         {.session = X11(true), .hotkeyArming = true},
                         {Blocker::HotkeyArming},
                         true},
        AvailabilityCase{"ClipboardWithPicture",
                         CommandId::CaptureClipboard,
                         {.session = X11(true), .clipboardHasImage = true},
                         {},
                         true},
        AvailabilityCase{"ClipboardWithoutPicture",
                         CommandId::CaptureClipboard,
                         {.session = X11(true)},
                         {Blocker::EmptyClipboard},
                         false},
        AvailabilityCase{"CopyImageWithoutPreview",
                         CommandId::CopyImage,
                         {.session = X11(true)},
                         {Blocker::NothingPreviewed},
                         false},
        AvailabilityCase{"CopyImageOfThePreview",
                         CommandId::CopyImage,
                         {.session = X11(true), .previewHasImage = true},
                         {},
                         false}),
    testing::CaseName());

// What replaces a button's hint: only a lack the user can do something about is told.
TEST(AvailabilityTextTest, OnlyASessionLackWithATextReplacesTheHint) {
    // No blocker, an empty clipboard and a missing Composite all give no text, so the button keeps
    // its hint.
    EXPECT_EQ(Availability{}.Text(), std::string());
    EXPECT_EQ(Availability{Blocker::EmptyClipboard}.Text(), std::string());
    EXPECT_EQ((Availability{Blocker::SessionLacks, Lack::Composite}.Text()), std::string());
    EXPECT_EQ((Availability{Blocker::SessionLacks, Lack::ScreenshotPortal}.Text()), kNoPortal);
    EXPECT_NE(kNoPortal.find("org.freedesktop.portal.Screenshot"), std::string::npos);
}

// Running with no work set does nothing. An exception thrown by the work is not rethrown; its
// message is reported through the prompts port. Setting empty work clears the command, so the
// count stays 1.
TEST(CommandRouterTest, RunsTheSetWorkAtAnEventBoundary) {
    fake::FakePrompts prompts;
    CommandRouter router(prompts);
    router.Run(CommandId::Exit);  // nothing set: nothing happens
    int runs = 0;
    router.Set(CommandId::Exit, [&] { ++runs; });
    router.Run(CommandId::Exit);
    EXPECT_EQ(runs, 1);
    router.Set(CommandId::CaptureArea, [] { throw std::runtime_error("Capture Error: gone"); });
    router.Run(CommandId::CaptureArea);
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"Capture Error: gone"});
    router.Set(CommandId::Exit, {});
    router.Run(CommandId::Exit);
    EXPECT_EQ(runs, 1);
}

// OnChanged fires once per change of a condition, not once per setter call: setting the clipboard
// flag to true twice counts once, so three distinct changes give 3. Dropping the subscription
// stops any further calls.
TEST(CommandStatesTest, TellsEachChangeUntilTheSubscriptionGoes) {
    CommandStates states(X11(true));
    int changes = 0;
    auto subscription =
        std::make_unique<CommandStates::Subscription>(states.OnChanged([&] { ++changes; }));
    EXPECT_FALSE(states.Of(CommandId::CaptureClipboard).Available());
    states.SetClipboardHasImage(true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(states.Of(CommandId::CaptureClipboard).Available());
    states.SetClipboardHasImage(true);  // no change
    states.SetHotkeyArming(true);
    states.SetPreviewHasImage(true);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(states.Of(CommandId::ArmHotkey), Availability{Blocker::HotkeyArming});
    subscription.reset();
    states.SetHotkeyArming(false);
    EXPECT_EQ(changes, 3);

    // A subscription that outlives the states ends quietly.
    auto later = std::make_unique<CommandStates>(X11(true));
    // This subscription is destroyed at the end of the test, after its states object is already
    // gone.
    CommandStates::Subscription orphan = later->OnChanged([&] { ++changes; });
    later->SetClipboardHasImage(true);
    later.reset();
    EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace quill
