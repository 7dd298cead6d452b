#include "app/file_edit.h"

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
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

void FileEdit::Edit(const std::string& path) {
    const std::string name = FileNameOf(path);
    std::shared_ptr<const Bitmap> picture;
    try {
        picture = d_.waiter.RunOffThread(
            [&] { return std::make_shared<const Bitmap>(DecodePictureByContent(path)); });
    } catch (const QuillError& e) {
        d_.prompts.ShowMessage("Cannot edit " + name + ": " + e.what());
        return;
    }
    d_.editor.Open(std::move(picture), name,
                   [this, label = WithoutExtension(name)](std::optional<Bitmap> edited) {
                       if (edited) {
                           Guarded(d_.prompts, [&] { Finish(label, *edited); });
                       }
                   });
}

void FileEdit::Finish(const std::string& label, const Bitmap& picture) {
    d_.uploads.SetLastFileName(label);
    // A bitmap is the quickest to write; a picture with transparency keeps it in a PNG.
    const bool png = picture.HasAlpha();
    const std::string path =
        d_.namer.MakeCaptureFileName(label, png ? ".png" : ".bmp", d_.settings().naming);
    std::string written = d_.waiter.RunOffThread(
        [&] { return WriteNewFile(path, png ? EncodePng(picture) : EncodeBmp(picture), 0600); });
    d_.namer.CaptureWritten(path);
    d_.tail.RunEdited(written);
}

}  // namespace quill
