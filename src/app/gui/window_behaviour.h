#pragma once

namespace quill {

class Clipboard;
class Prompts;
class Shell;
class TQuilletMainForm;
class TrayIcon;
struct Endpoints;

// The main window's own behaviour beside its commands: hover hints on the tool buttons,
// dragging the window by its body and by the preview, the links to the maker's pages, the
// tray icon with its menu, and the paste button and its tray entry following the
// clipboard. Everything is owned by `form`. Returns the tray icon, for the capture requests.
TrayIcon* InstallWindowBehaviour(TQuilletMainForm& form, Prompts& prompts,
                                 const Clipboard& clipboard, Shell& shell,
                                 const Endpoints& endpoints);

}  // namespace quill
