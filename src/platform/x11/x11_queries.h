#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/x11/x11_connection.h"

namespace quill {

// A property request sent now and read later, so that requests for many windows travel in
// one round trip.
class PropertyRequest {
public:
    PropertyRequest(X11Connection& x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                    uint32_t maxBytes);
    // The property's value; nothing when the window lacks it (or is gone).
    XcbReply<xcb_get_property_reply_t> Take();

private:
    xcb_connection_t* connection_;
    xcb_get_property_cookie_t cookie_;
};

// Values of a property reply in its own format; empty when the reply is missing or of
// another format.
std::vector<uint32_t> Values32(const xcb_get_property_reply_t* reply);
std::string Bytes8(const xcb_get_property_reply_t* reply);

// A window title as UTF-8: `_NET_WM_NAME` when set, else `WM_NAME` (Latin-1, or UTF-8 when
// its type says so). Bytes that are no valid UTF-8 are read as Windows-1252.
std::string TitleOf(X11Connection& x, const xcb_get_property_reply_t* netWmName,
                    const xcb_get_property_reply_t* wmName);

// The child of the root window that holds `window`: its frame under a reparenting window
// manager, the window itself otherwise. Nothing when the window is gone.
std::optional<xcb_window_t> TopLevelAncestor(X11Connection& x, xcb_window_t window);

// Longest titles read from the server, in bytes (enough for 254 characters of any script).
inline constexpr uint32_t kMaxTitleBytes = 4096;

}  // namespace quill
