/*
 * Opens a picture file in the editor and, when the user finishes, writes the result as a new
 * capture file and sends it down the capture tail. Open runs off the GUI thread, preferring the
 * archive's kept edit and otherwise decoding the file. Edit reports failures and hands the
 * document to the editor along with a done callback. Finish writes the file, runs the tail, and
 * keeps the edit for the file the tail produced.
 */
#include "app/file_edit.h"

#include "app/edit_keeping.h"
#include "imaging/bmp_codec.h"
#include "imaging/picture_by_content.h"
#include "imaging/png_codec.h"
#include "imaging/temp_folder.h"
#include "platform/guarded.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/paths.h"

namespace quill {

namespace {

std::string WithoutExtension(const std::string& name) {
    // A dot at index 0 is kept as part of the name: ".png" stays ".png", while "shot.final.png"
    // gives "shot.final".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

FileEdit::Opening FileEdit::Open(const std::string& path) const {
    Opening opening;
    if (d_.keeping.archive != nullptr) {
        try {
            if (std::optional<EditDocument> kept = d_.keeping.archive->Find(path)) {
                opening.document = std::move(*kept);
                return opening;
            }
        } catch (const QuillError& e) {
            opening.refusal = e.what();
        }
    }
    opening.document.original = std::make_shared<const Bitmap>(DecodePictureByContent(path));
    return opening;
}

void FileEdit::Edit(const std::string& path) {
    const std::string name = FileNameOf(path);
    Opening opening;
    try {
        opening = d_.waiter.RunOffThread([&] { return Open(path); });
    } catch (const QuillError& e) {
        d_.prompts.ShowMessage("Cannot edit " + name + ": " + e.what());
        return;
    }
    if (!opening.refusal.empty()) {
        d_.prompts.ShowMessage("The edit kept for " + name + " cannot be opened again (" +
                               opening.refusal + "): it opens as a plain picture.");
    }
    // The original is copied out before the document is moved into the editor, so Finish can pair
    // it with the edited state.
    std::shared_ptr<const Bitmap> original = opening.document.original;
    d_.editor.Open(std::move(opening.document), name,
                   [this, label = WithoutExtension(name),
                    original = std::move(original)](std::optional<EditOutcome> edited) {
                       if (edited) {
                           // Guarded makes an exception while finishing show as an error instead
                           // of escaping the editor's callback.
                           Guarded(d_.prompts, [&] { Finish(label, original, *edited); });
                       }
                   });
}

void FileEdit::Finish(const std::string& label, std::shared_ptr<const Bitmap> original,
                      const EditOutcome& edited) {
    const Bitmap& picture = edited.flattened;
    d_.uploads.SetLastFileName(label);
    // A bitmap is the quickest to write; a picture with transparency keeps it in a PNG.
    const bool png = picture.HasAlpha();
    const std::string path =
        d_.namer.MakeCaptureFileName(label, png ? ".png" : ".bmp", d_.settings().naming);
    std::string written = d_.waiter.RunOffThread(
        [&] { return WriteNewFile(path, png ? EncodePng(picture) : EncodeBmp(picture), 0600); });
    // Only after the file is written is the name reported back to the namer.
    d_.namer.CaptureWritten(path);
    d_.tail.RunEdited(written, {}, std::nullopt, [&](const std::string& produced) {
        KeepEdit(d_.keeping, {std::move(original), edited.state}, produced, d_.waiter, d_.prompts);
    });
}

}  // namespace quill
