#pragma once

#include <functional>
#include <optional>
#include <string>

#include "capture/capture_ports.h"
#include "capture/store_capture.h"
#include "imaging/picture_preview.h"
#include "imaging/size_optimizer.h"
#include "platform/prompts.h"

namespace quill {

// The common end of every capture: re-encode the raw file, store a copy, preview, queue,
// start the pump.
class CaptureTail {
public:
    struct Deps {
        CaptureWindow& window;
        CaptureUploads& uploads;
        PicturePreview& preview;   // LoadPic: also the picture "Copy last image" copies
        SizeOptimizer& processor;  // ProcessResize into the configured format
        CaptureStore& store;
        std::function<std::string()> capturesFolder;        // ends in "/"; read at every capture
        Prompts& prompts;                                   // shows what failed on the way
        std::function<void(const std::string&)> setStatus;  // Label1
    };

    explicit CaptureTail(Deps deps) : d_(std::move(deps)) {}

    // Runs on the raw capture file `raw`, with the capture mode `then` when the request fixed
    // it, else as the mode buttons stand now: the raw file becomes the configured format (the
    // raw file goes), is stored with the Capture mode, previewed without the Upload mode,
    // queued with it; `bringWindowBack` (if any)
    // runs between preview and queue; the pump starts unless an upload runs (it restarts
    // itself afterwards). Returns the processed file's path; empty when processing failed.
    // A failure is shown as its step ends. One that the processing did not expect (a file
    // that cannot be read or written) ends the capture as any error does: the window comes
    // back, the error box follows, and nothing else happens.
    std::string Run(const std::string& raw, const std::function<void()>& bringWindowBack = {},
                    const std::optional<CaptureMode>& then = std::nullopt);

private:
    Deps d_;
};

}  // namespace quill
