/*
 * Builds the default request for a capture kind: its upload-log label, with no window, no region,
 * the 250 ms delay and the mode read when the capture ends.
 */
#include "capture/capture_request.h"

namespace quill {

CaptureRequest CaptureRequestFor(CaptureKind kind) {
    CaptureRequest request;
    request.kind = kind;
    switch (kind) {
        case CaptureKind::Area:
            request.label = "[capture]";
            break;
        case CaptureKind::Clipboard:
            request.label = "(clipboard)";
            break;
        case CaptureKind::PickedWindow:
        case CaptureKind::ActiveWindow:
            request.label = "(window)";
            break;
        case CaptureKind::None:
            break;
    }
    return request;
}

}  // namespace quill
