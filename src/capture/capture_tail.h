#pragma once

#include <functional>
#include <optional>
#include <string>

#include "capture/capture_editor.h"
#include "capture/capture_ports.h"
#include "capture/store_capture.h"
#include "imaging/picture_preview.h"
#include "imaging/size_optimizer.h"
#include "platform/prompts.h"

namespace quill {

// The common end of every capture: the editor when the user asks for it, re-encode the raw
// file, store a copy, preview, queue, start the pump.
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
        CaptureEditor* editor = nullptr;                    // none: captures are never edited
    };

    explicit CaptureTail(Deps deps) : d_(std::move(deps)) {}

    // Runs on the raw capture file `raw`, with the capture mode `then` when the request fixed
    // it, else as the mode buttons stand now. With the editor on, the picture is edited
    // first; a cancelled edit ends the capture as a cancelled crop does: the raw file goes,
    // `bringWindowBack` (if any) runs, nothing else happens and the result is empty. Then the
    // (edited) file becomes the configured format (the file it came from goes), is stored
    // with the Capture mode, previewed without the Upload mode, queued with it;
    // `bringWindowBack` runs between preview and queue; the pump starts unless an upload
    // runs (it restarts itself afterwards). Returns the processed file's path; empty when
    // processing failed or the edit was cancelled. A failure is shown as its step ends. One
    // that the processing did not expect (a file that cannot be read or written) ends the
    // capture as any error does: the window comes back, the error box follows, and nothing
    // else happens.
    std::string Run(const std::string& raw, const std::function<void()>& bringWindowBack = {},
                    const std::optional<CaptureMode>& then = std::nullopt);

    // Told the processed file's path as soon as it is made, before it is stored, previewed
    // or queued (so before an upload can take it away).
    using Produced = std::function<void(const std::string& processed)>;

    // The same for a picture that was edited already (a file opened in the editor): the
    // editor is not asked again.
    std::string RunEdited(const std::string& raw, const std::function<void()>& bringWindowBack = {},
                          const std::optional<CaptureMode>& then = std::nullopt,
                          const Produced& produced = {});

private:
    // With the editor on: the file to go on with, the editor's result; nothing when the edit
    // was cancelled. The raw file goes unless it is the one to go on with.
    std::optional<std::string> Edited(const std::string& raw);

    Deps d_;
};

}  // namespace quill
