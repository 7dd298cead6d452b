#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "capture/capture_ports.h"
#include "capture/capture_settings.h"
#include "capture/capture_tail.h"
#include "imaging/capture_naming.h"
#include "platform/prompts.h"
#include "platform/waiter.h"
#include "support/bitmap.h"

namespace quill {

// The editor window as the file flow sees it: opens on a picture and returns at once;
// `done` gets the flattened picture, or nothing when the user cancelled.
class PictureEditorPort {
public:
    virtual ~PictureEditorPort() = default;
    virtual void Open(std::shared_ptr<const Bitmap> picture, const std::string& name,
                      std::function<void(std::optional<Bitmap>)> done) = 0;
};

// Opening a picture file in the editor: the "Edit" entries of the preview, the pending list
// and the upload log, and `--edit`.
class FileEdit {
public:
    struct Deps {
        PictureEditorPort& editor;
        Prompts& prompts;
        Waiter& waiter;  // decoding and writing run off the GUI thread
        CaptureNamer& namer;
        CaptureTail& tail;
        CaptureUploads& uploads;
        std::function<CaptureSettings()> settings;  // read when the edit is done
    };

    explicit FileEdit(Deps deps) : d_(std::move(deps)) {}

    // Decodes `path` and opens the editor on the picture, titled with the file's name. A
    // file that cannot be read, is no picture of those kinds or is past the limits is told
    // ("Cannot edit NAME: why") and nothing opens. Done: the edited picture takes a
    // capture's way with the file's name without its extension as the label (of the capture
    // file's name and of the log row): written as a new raw capture file (a bitmap, or a PNG
    // when it has transparency), then the capture
    // tail (stored with the Capture mode, queued with the Upload mode, previewed otherwise),
    // without the capture editor. The editor holds its own copy: the file may change or go
    // meanwhile, and it is never written.
    void Edit(const std::string& path);

private:
    void Finish(const std::string& label, const Bitmap& picture);

    Deps d_;
};

}  // namespace quill
