#pragma once

#include <functional>

namespace quill {

class Clipboard;
class CommandRouter;
class CommandStates;
class Shell;
class MainWindow;
class TrayIcon;
struct Endpoints;
struct UploadState;

// The main window's own behaviour beside its commands: hover hints on the tool buttons
// (restoring the status bar text the uploads left in `uploads`), dragging the window by its
// body and by the preview, the links to the maker's pages, the tray icon with its menu of
// `commands`, and the clipboard's picture followed into `states` (the paste button and its
// tray entry follow it). Everything is owned by `form`. `trayAvailable` says whether the
// desktop shows a tray now. Returns the tray icon.
TrayIcon* InstallWindowBehaviour(MainWindow& form, CommandRouter& commands, CommandStates& states,
                                 Clipboard& clipboard, Shell& shell, const Endpoints& endpoints,
                                 const UploadState& uploads, std::function<bool()> trayAvailable);

}  // namespace quill
