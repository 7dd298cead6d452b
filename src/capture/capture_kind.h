#pragma once

namespace quill {

// The kind of the pending capture request, kept until the capture timer's tick runs it.
enum class CaptureKind {
    None = 0,
    Area = 1,          // "[capture]": a rectangle dragged on the frozen screen
    Clipboard = 2,     // "(clipboard)": the clipboard's picture
    PickedWindow = 3,  // "(window)": a window chosen in the picker
    ActiveWindow = 4,  // "(window)": the active window when the hot-key fires
};

// The capture modes: the down states of CaptureOptionButton and UploadOptionButton, read
// when a capture is requested and again when it ends.
struct CaptureMode {
    bool capture = false;  // store the processed capture in the captures folder
    bool upload = true;    // queue it for upload

    // Neither mode: every capture request is refused.
    bool None() const { return !capture && !upload; }
    bool operator==(const CaptureMode&) const = default;
};

}  // namespace quill
