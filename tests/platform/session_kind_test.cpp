/*
 * Checks how DetectSession chooses between X11 and Wayland from a display name and a session type,
 * either of which may be null.
 */
#include "platform/session_kind.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

struct SessionCase {
    const char* waylandDisplay;
    const char* sessionType;
    SessionKind expected;
};

// A non-empty display name gives Wayland whatever the session type says. Otherwise only a session
// type of "wayland" does. Null and empty values, "x11" and "tty" all give X11.
TEST(SessionKindTest, WaylandDisplayOrSessionTypeDecides) {
    const SessionCase cases[] = {
        {nullptr, nullptr, SessionKind::X11},
        {"", "", SessionKind::X11},
        {nullptr, "x11", SessionKind::X11},
        {nullptr, "tty", SessionKind::X11},
        {"wayland-0", nullptr, SessionKind::Wayland},
        {"wayland-1", "x11", SessionKind::Wayland},  // a compositor to talk to wins
        {"", "wayland", SessionKind::Wayland},
    };
    for (const SessionCase& c : cases) {
        // The message prints "(unset)" for a null value, so the null and empty cases can be told
        // apart.
        EXPECT_EQ(DetectSession(c.waylandDisplay, c.sessionType), c.expected)
            << (c.waylandDisplay ? c.waylandDisplay : "(unset)") << " / "
            << (c.sessionType ? c.sessionType : "(unset)");
    }
}

}  // namespace
}  // namespace quill
