/*
 * Connects the capture and file flows to the picture editor. EditCapture decodes the raw bitmap
 * through the waiter, runs the editor, writes the flattened result back over the same path with
 * mode 0600, and remembers the source picture and edit state. EditProduced then hands that
 * remembered edit to KeepEdit for the processed file and clears it, so each edit is kept at most
 * once.
 */
#include "app/gui/picture_editing.h"

#include "annotate/gui/picture_editor.h"
#include "app/edit_keeping.h"
#include "imaging/bmp_codec.h"
#include "support/file_io.h"
#include "support/paths.h"

namespace quill {

std::optional<std::string> WindowCaptureEditor::EditCapture(const std::string& raw) {
    // Cleared first, so an edit the user cancels leaves nothing for a later EditProduced to keep.
    lastEdit_.reset();
    auto picture =
        waiter_.RunOffThread([&] { return std::make_shared<const Bitmap>(DecodeBmpFile(raw)); });
    std::optional<EditOutcome> edited = RunPictureEditor(picture, FileNameOf(raw), store_, waiter_);
    // When the editor returns nothing, the raw file is not rewritten and the caller gets no path.
    if (!edited) {
        return std::nullopt;
    }
    waiter_.RunOffThread([&] { WriteFileAtomic(raw, EncodeBmp(edited->flattened), 0600); });
    lastEdit_ = EditDocument{std::move(picture), std::move(edited->state)};
    return raw;
}

void WindowCaptureEditor::EditProduced(const std::string& processed) {
    if (lastEdit_) {
        KeepEdit(keeping_, *lastEdit_, processed, waiter_, prompts_);
    }
    lastEdit_.reset();
}

void WindowPictureEditor::Open(EditDocument document, const std::string& name,
                               std::function<void(std::optional<EditOutcome>)> done) {
    OpenPictureEditor(std::move(document), name, store_, waiter_, std::move(done));
}

}  // namespace quill
