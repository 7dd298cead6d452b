/*
 * Keeps the fixed command table and answers lookups on it: by id, by capture word, and the joined
 * list of words. Availability is worked out per row from the current conditions. A row without an
 * availability function is always available; otherwise its function turns the conditions into a
 * blocker.
 */
#include "app/commands.h"

#include <algorithm>
#include <stdexcept>

namespace quill {

namespace {

// An offered capability gives an empty Availability (blocker None). Otherwise it gives
// SessionLacks with the capability's lack, so Text() can say what is missing.
Availability Needs(const Capability& capability) {
    if (capability.Offered()) {
        return {};
    }
    return {Blocker::SessionLacks, capability.lack};
}

// The picker's button needs live window pictures (or the desktop's chooser in their place).
// Its tray entry stays usable without them: the picker then shows titles only.
Availability PickerAvailability(const CommandConditions& c) {
    return Needs(c.session.WindowPicker());
}

// The tool button is disabled from arming until the press.
Availability HotkeyAvailability(const CommandConditions& c) {
    return c.hotkeyArming ? Availability{Blocker::HotkeyArming} : Availability{};
}

Availability ClipboardAvailability(const CommandConditions& c) {
    return c.clipboardHasImage ? Availability{} : Availability{Blocker::EmptyClipboard};
}

Availability CopyImageAvailability(const CommandConditions& c) {
    return c.previewHasImage ? Availability{} : Availability{Blocker::NothingPreviewed};
}

// Row order matters: CommandTable returns it as the tray menu's order, and CommandWords joins the
// words in it, giving "area|window|active|clipboard". Fields a row leaves out keep their empty
// defaults, so that command has no word, tray entry or button. ArmHotkey has the button and tray
// entry, while CaptureActiveWindow has only the word.
constexpr Command kCommands[] = {
    {.id = CommandId::SelectFiles,
     .caption = "Select files to upload",
     .hint = "Select files to upload",
     .button = "ButtonSelectFiles",
     .trayEntry = "SelectFiles1"},
    {.id = CommandId::CaptureArea,
     .word = "area",
     .capture = CaptureKind::Area,
     .caption = "Take a screen capture (Area)",
     .hint = "Take a screen capture (area)",
     .button = "ButtonCaptureArea",
     .trayEntry = "ScreenCapture1"},
    {.id = CommandId::CapturePickedWindow,
     .word = "window",
     .capture = CaptureKind::PickedWindow,
     .caption = "Select a window (Aero live thumbs)",
     .hint = "Select a window (Aero live thumbs)",
     .button = "ButtonSelectAeroWindow",
     .trayEntry = "SelectawindowAerolivethumbs1",
     .trayFollowsAvailability = false,
     .availability = PickerAvailability},
    {.id = CommandId::ArmHotkey,
     .caption = "Capture active window (F11 Hotkey)",
     .hint = "Capture active window (F11 Hotkey)",
     .button = "ButtonSelectWindowHotKey",
     .trayEntry = "CaptureactivewindowF111",
     .trayFollowsAvailability = false,
     .availability = HotkeyAvailability},
    {.id = CommandId::CaptureActiveWindow, .word = "active", .capture = CaptureKind::ActiveWindow},
    {.id = CommandId::CaptureClipboard,
     .word = "clipboard",
     .capture = CaptureKind::Clipboard,
     .caption = "Paste from clipboard",
     .hint = "Paste from clipboard",
     .button = "ButtonPasteFromClipboard",
     .trayEntry = "Pastefromclipboard1",
     .availability = ClipboardAvailability},
    {.id = CommandId::OpenSettings, .hint = "Settings", .button = "ButtonSettings"},
    {.id = CommandId::OpenCapturesFolder,
     .caption = "Open captures folder",
     .hint = "Open captures folder",
     .button = "ButtonOpenFolder",
     .trayEntry = "Opencapturesfolder1",
     .traySeparator = "N1"},
    {.id = CommandId::CopyImage,
     .hint = "Copy last image to clipboard",
     .button = "ButtonCopyImage",
     .availability = CopyImageAvailability},
    {.id = CommandId::RestoreWindow},
    {.id = CommandId::Exit, .caption = "Exit", .trayEntry = "Exit1", .traySeparator = "N2"},
};

}  // namespace

std::span<const Command> CommandTable() {
    return kCommands;
}

const Command& CommandFor(CommandId id) {
    // Linear search over the table. An id without a row is a programming error, so it throws
    // logic_error rather than returning some row.
    const auto* row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                   [id](const Command& c) { return c.id == id; });
    if (row == std::end(kCommands)) {
        throw std::logic_error("command without a row in the table");
    }
    return *row;
}

std::optional<CommandId> CommandForWord(std::string_view word) {
    for (const Command& command : kCommands) {
        // Rows with an empty word are skipped. Matching is exact, so "Area" or " area" gives
        // nullopt.
        if (*command.word != '\0' && word == command.word) {
            return command.id;
        }
    }
    return std::nullopt;
}

std::string CommandWords() {
    std::string words;
    for (const Command& command : kCommands) {
        if (*command.word != '\0') {
            // The separator goes before every word but the first, so the result has no leading or
            // trailing "|".
            if (!words.empty()) {
                words += '|';
            }
            words += command.word;
        }
    }
    return words;
}

Availability AvailabilityOf(CommandId id, const CommandConditions& conditions) {
    const Command& command = CommandFor(id);
    // For example, CapturePickedWindow in a session without the picker yields SessionLacks with
    // the picker's lack.
    return command.availability != nullptr ? command.availability(conditions) : Availability{};
}

}  // namespace quill
