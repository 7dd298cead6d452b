#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "capture/capture_kind.h"
#include "capture/session_capabilities.h"

namespace quill {

// The user's commands. The table (commands.cpp) gives each its word, texts, places and
// availability; buttons, tray entries, hover hints and the words of the command line and
// of hand-overs all bind to it by id.
enum class CommandId {
    SelectFiles,
    CaptureArea,
    CapturePickedWindow,
    ArmHotkey,            // the tool button and tray entry: F11 captures the active window
    CaptureActiveWindow,  // `--capture active`: the window active when the request arrives
    CaptureClipboard,
    OpenSettings,
    OpenCapturesFolder,
    CopyImage,      // the picture last previewed, to the clipboard
    RestoreWindow,  // the tray icon's double-click
    Exit,
};

// What a command's availability depends on besides the session.
struct CommandConditions {
    SessionCapabilities session;
    bool clipboardHasImage = false;
    // F11 was armed (or refused) and has not been pressed since.
    bool hotkeyArming = false;
    bool previewHasImage = false;
};

// Why a command cannot run now.
enum class Blocker {
    None,
    SessionLacks,      // the session lacks what the command needs (`lack` says what)
    EmptyClipboard,    // the clipboard holds no picture
    HotkeyArming,      // F11 is armed and waits for its press
    NothingPreviewed,  // no picture was previewed
};

struct Availability {
    Blocker blocker = Blocker::None;
    Lack lack = Lack::None;  // with Blocker::SessionLacks

    bool Available() const { return blocker == Blocker::None; }
    // Said in place of the command's hint while it is not available; empty: the hint stays.
    const char* Text() const { return blocker == Blocker::SessionLacks ? LackText(lack) : ""; }
    friend bool operator==(const Availability&, const Availability&) = default;
};

// One row of the table. Texts and object names are empty where the command has none.
struct Command {
    CommandId id;
    // The word of `quill-uploader --capture WORD` and of a capture hand-over.
    const char* word = "";
    // The capture request the command makes (the capture flow's kind); None: none.
    CaptureKind capture = CaptureKind::None;
    const char* caption = "";  // the tray entry's text
    const char* hint = "";     // the tool button's hint, shown in the status bar on hover
    const char* button = "";   // the tool button's object name
    const char* trayEntry = "";
    const char* traySeparator = "";  // the separator above the tray entry
    // Whether the tray entry is enabled with the command; else only the tool button is.
    bool trayFollowsAvailability = true;
    Availability (*availability)(const CommandConditions&) = nullptr;  // null: always
};

// Every command, in the tray menu's order.
std::span<const Command> CommandTable();
const Command& CommandFor(CommandId id);
// The command a word names; nothing for any other word (words are exact, lower case).
std::optional<CommandId> CommandForWord(std::string_view word);
// Every word in the table's order, separated by "|": "area|window|active|clipboard".
std::string CommandWords();
Availability AvailabilityOf(CommandId id, const CommandConditions& conditions);

}  // namespace quill
