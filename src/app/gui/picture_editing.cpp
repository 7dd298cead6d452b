#include "app/gui/picture_editing.h"

#include "annotate/gui/picture_editor.h"
#include "imaging/bmp_codec.h"
#include "support/file_io.h"
#include "support/paths.h"

namespace quill {

std::optional<std::string> WindowCaptureEditor::EditCapture(const std::string& raw) {
    auto picture =
        waiter_.RunOffThread([&] { return std::make_shared<const Bitmap>(DecodeBmpFile(raw)); });
    const std::optional<Bitmap> edited =
        RunPictureEditor(std::move(picture), FileNameOf(raw), store_, waiter_);
    if (!edited) {
        return std::nullopt;
    }
    waiter_.RunOffThread([&] { WriteFileAtomic(raw, EncodeBmp(*edited), 0600); });
    return raw;
}

void WindowPictureEditor::Open(std::shared_ptr<const Bitmap> picture, const std::string& name,
                               std::function<void(std::optional<Bitmap>)> done) {
    OpenPictureEditor(std::move(picture), name, store_, waiter_, std::move(done));
}

}  // namespace quill
