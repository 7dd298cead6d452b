#pragma once

#include <functional>
#include <string>

#include "capture/capture_request.h"
#include "capture/capture_settings.h"
#include "capture/capture_tail.h"
#include "imaging/capture_naming.h"
#include "platform/clipboard.h"
#include "platform/prompts.h"
#include "platform/waiter.h"

namespace quill {

// The clipboard capture: the clipboard's picture through the capture tail.
class ClipboardCapture {
public:
    struct Deps {
        Clipboard& clipboard;
        Prompts& prompts;
        Waiter& waiter;
        CaptureNamer& namer;
        CaptureTail& tail;
        std::function<CaptureSettings()> settings;
    };

    explicit ClipboardCapture(Deps deps) : d_(std::move(deps)) {}

    // ProcessClipboardPaste: "Clipboard error" when the clipboard holds no readable picture
    // (it may have changed since the request), "Capture Error" for an empty one; otherwise
    // the picture is written as a bitmap in the temporary folder (transparency composed onto
    // white) and the tail runs on it with what `request` says follows. Returns the processed
    // file's path, or empty.
    std::string ProcessClipboardPaste(const CaptureRequest& request = {});

private:
    Deps d_;
};

}  // namespace quill
