#pragma once

#include <xcb/xcb.h>

namespace quill {

// Whether the X server behind `connection` offers the Composite extension (version 0.2 or
// later), which the window picker's live thumbnails need. False for a null or broken
// connection.
bool CompositeExtensionAvailable(xcb_connection_t* connection);

}  // namespace quill
