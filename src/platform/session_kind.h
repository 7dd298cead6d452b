#pragma once

namespace quill {

// The kind of graphical session the program runs in. It decides how the screen is read:
// in a Wayland session an X11 grab (through XWayland) returns black and no program may
// list windows or take a key for the whole desktop, whatever platform plugin Qt uses.
enum class SessionKind { X11, Wayland };

// From the environment: a Wayland display to talk to, or a login session that says it is
// Wayland, means Wayland; anything else is X11. Null and empty values count as unset.
SessionKind DetectSession(const char* waylandDisplay, const char* xdgSessionType);

// The same from this process's environment (WAYLAND_DISPLAY, XDG_SESSION_TYPE).
SessionKind CurrentSession();

}  // namespace quill
