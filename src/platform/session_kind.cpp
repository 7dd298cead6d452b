/*
 * Decides between Wayland and X11 from two environment values, checking the display variable
 * before the session type.
 */
#include "platform/session_kind.h"

#include <cstdlib>
#include <string_view>

namespace quill {

SessionKind DetectSession(const char* waylandDisplay, const char* xdgSessionType) {
    // A set but empty WAYLAND_DISPLAY counts as unset and falls through to the session type.
    if (waylandDisplay != nullptr && *waylandDisplay != '\0') {
        return SessionKind::Wayland;
    }
    // Only the exact lowercase "wayland" matches; "Wayland" or "x11" gives X11.
    if (xdgSessionType != nullptr && std::string_view(xdgSessionType) == "wayland") {
        return SessionKind::Wayland;
    }
    return SessionKind::X11;
}

SessionKind CurrentSession() {
    return DetectSession(std::getenv("WAYLAND_DISPLAY"),    // NOLINT(concurrency-mt-unsafe)
                         std::getenv("XDG_SESSION_TYPE"));  // NOLINT(concurrency-mt-unsafe)
}

}  // namespace quill
