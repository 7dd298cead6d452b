#pragma once

#include <QIcon>

namespace quill {

// The program's icon: the installed icon of the application id, else the same pictures
// built into the program.
QIcon ApplicationIcon();

// Tells Qt, and through it the desktop, who the program is: its name and version, the
// desktop entry of the application id (the window's app id on Wayland, the startup
// notification and entry matching on X11) and the icon of every window. It sets no display
// name: Qt would append one to every window title, and each title is its own caption.
void DeclareDesktopIdentity();

}  // namespace quill
