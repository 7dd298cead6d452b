#pragma once

#include <memory>
#include <string>

#include "imaging/decoded_picture_cache.h"
#include "imaging/picture_preview.h"
#include "platform/waiter.h"
#include "support/bitmap.h"

namespace quill {

// What the preview pane is to show after a load.
struct PreviewPicture {
    enum class Kind {
        Scaled,  // a JPEG, PNG or bitmap, scaled into the box: show `scaled`
        Gif,     // show the GIF file itself, unscaled (the GUI decodes it)
        None,    // another extension: the pane keeps its picture
    };
    Kind kind = Kind::None;
    Bitmap scaled;
};

// Which preview a file gets, from its extension compared in lower case: ".jpg", ".png",
// ".bmp", ".gif"; anything else (".jpeg" included) gets none.
PreviewPicture::Kind PreviewKindFor(const std::string& path);

// The preview's state: the full-size picture last loaded as JPEG, PNG or bitmap (ready for
// the clipboard) and whether the copy-image command is enabled.
class PreviewModel {
public:
    // With `decoded`, a picture found there for the file is taken as it is, and each picture
    // decoded is left there for the steps after.
    explicit PreviewModel(Waiter& waiter, DecodedPictureCache* decoded = nullptr)
        : waiter_(waiter), decoded_(decoded) {}

    // Decodes `path` by its extension and fits it into the box (boxWidth x boxHeight).
    // A file that cannot be read or decoded throws before any state changes. Decoding and
    // scaling run on a worker thread while the waiter keeps the program going.
    PreviewPicture LoadPic(const std::string& path, int boxWidth, int boxHeight);

    // Without a screen: the same decoding and state, nothing scaled.
    void LoadPicHeadless(const std::string& path);

    std::shared_ptr<const Bitmap> LastImageClip() const { return lastImageClip_; }
    bool CopyImageEnabled() const { return copyImageEnabled_; }

private:
    std::shared_ptr<const Bitmap> Decode(const std::string& path);

    Waiter& waiter_;
    DecodedPictureCache* decoded_;
    std::shared_ptr<const Bitmap> lastImageClip_;
    bool copyImageEnabled_ = false;
};

// The preview without a screen: decodes the picture (so a broken file fails as in the
// window) and keeps it as the last picture, showing nothing.
class HeadlessPreview : public PicturePreview {
public:
    explicit HeadlessPreview(Waiter& waiter, DecodedPictureCache* decoded = nullptr)
        : model_(waiter, decoded) {}
    void LoadPic(const std::string& path) override { model_.LoadPicHeadless(path); }
    const PreviewModel& Model() const { return model_; }

private:
    PreviewModel model_;
};

// Decodes a JPEG, PNG or bitmap file by its (lower-case) extension.
Bitmap DecodePictureFile(const std::string& path);

}  // namespace quill
