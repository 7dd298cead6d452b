#pragma once

namespace quill {

// Whether the X server named by $DISPLAY offers the Composite extension, which the window
// picker's live thumbnails need. False without a reachable X server.
bool CompositeExtensionAvailable();

}  // namespace quill
