#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "capture/capture_kind.h"
#include "platform/window_system.h"
#include "support/geometry.h"

namespace quill {

// One capture asked for, as a value: what to capture, how long after the request, and what
// follows it. The capture timer's tick runs it as it was when it was made.
struct CaptureRequest {
    CaptureKind kind = CaptureKind::None;
    // What the next upload-log row names until an upload replaces it: "[capture]",
    // "(clipboard)" or "(window)".
    std::string label;
    WindowId window = 0;  // kind 3: the picked window
    // Kind 1: the area to take, in the grabber's desktop pixels; none: the user drags it on
    // the frozen screen.
    std::optional<Rect> region;
    std::chrono::milliseconds delay{250};  // from the request to the capture
    // What follows the capture (store, preview, queue). None: the mode buttons as they stand
    // when the capture ends, which is what the buttons, the tray and the command line ask.
    std::optional<CaptureMode> then;
    bool operator==(const CaptureRequest&) const = default;
};

// The request that a tool button, tray entry, hot-key or command line makes for `kind`.
CaptureRequest CaptureRequestFor(CaptureKind kind);

}  // namespace quill
