// TEMPORARY stand-in until the editor window lands: both entry points hand the picture back
// unchanged at once. Replaced whole when the window is merged.
#include "annotate/gui/picture_editor.h"

namespace quill {

std::optional<Bitmap> RunPictureEditor(std::shared_ptr<const Bitmap> picture,
                                       const std::string& /*name*/, KeyValueStore& /*store*/) {
    return *picture;
}

void OpenPictureEditor(std::shared_ptr<const Bitmap> picture, const std::string& /*name*/,
                       KeyValueStore& /*store*/, std::function<void(std::optional<Bitmap>)> done) {
    done(*picture);
}

}  // namespace quill
