#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "annotate/edit_document.h"
#include "app/edit_keeping.h"
#include "capture/capture_ports.h"
#include "capture/capture_settings.h"
#include "capture/capture_tail.h"
#include "imaging/capture_naming.h"
#include "platform/prompts.h"
#include "platform/waiter.h"
#include "support/bitmap.h"

namespace quill {

// The editor window as the file flow sees it: opens on a picture (with a kept edit's items
// and crop, or none) and returns at once; `done` gets the flattened picture with the items
// and crop that made it, or nothing when the user cancelled.
class PictureEditorPort {
public:
    virtual ~PictureEditorPort() = default;
    virtual void Open(EditDocument document, const std::string& name,
                      std::function<void(std::optional<EditOutcome>)> done) = 0;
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
        // Where finished edits are kept to be opened again; by default they are not.
        EditKeeping keeping = {};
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
    // A file an edit produced, unchanged since, opens as that edit was: its original picture
    // with every item editable and the crop. A kept edit that cannot be read is told and the
    // file opens as a plain picture. Done keeps the new edit for the file it produces.
    void Edit(const std::string& path);

private:
    struct Opening {
        EditDocument document;
        std::string refusal;  // why a kept edit of the file could not be opened
    };
    Opening Open(const std::string& path) const;
    void Finish(const std::string& label, std::shared_ptr<const Bitmap> original,
                const EditOutcome& edited);

    Deps d_;
};

}  // namespace quill
