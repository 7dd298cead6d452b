/*
 * Turns a picture file into what the preview pane shows. The extension picks the preview kind and
 * the decoder. Decoding, or a copy found in the cache, and fitting into the box both run through
 * the waiter off the calling thread. Only after both succeed does the model keep the full picture
 * and enable copying.
 */
#include "imaging/preview.h"

#include <utility>

#include "imaging/bmp_codec.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "imaging/resample.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/paths.h"

namespace quill {

PreviewPicture::Kind PreviewKindFor(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".jpg" || ext == ".png" || ext == ".bmp") {
        return PreviewPicture::Kind::Scaled;
    }
    // Any other extension, ".jpeg" included, gets None, and the load then leaves all state as it
    // was.
    return ext == ".gif" ? PreviewPicture::Kind::Gif : PreviewPicture::Kind::None;
}

Bitmap DecodePictureFile(const std::string& path) {
    const std::string ext = LowerExtension(path);
    const FileContents file(path);
    const std::string_view bytes = file.bytes();
    if (ext == ".jpg") {
        return DecodeJpeg(bytes);
    }
    if (ext == ".png") {
        return DecodePng(bytes);
    }
    if (ext == ".bmp") {
        return DecodeBmp(bytes);
    }
    throw QuillError("Unsupported picture type: " + path, ErrorKind::Unsupported);
}

std::shared_ptr<const Bitmap> PreviewModel::Decode(const std::string& path) {
    if (decoded_ != nullptr) {
        if (std::shared_ptr<const Bitmap> picture = decoded_->Find(path)) {
            return picture;
        }
    }
    // The identity is read before decoding, so the cache entry describes the file as it was when
    // the decode began. A file without an identity is decoded but not kept.
    const std::optional<FileIdentity> identity = FileIdentity::Of(path);
    std::shared_ptr<const Bitmap> picture = waiter_.RunOffThread(
        [&] { return std::make_shared<const Bitmap>(DecodePictureFile(path)); });
    if (decoded_ != nullptr && identity) {
        decoded_->Keep(path, *identity, picture);
    }
    return picture;
}

PreviewPicture PreviewModel::LoadPic(const std::string& path, int boxWidth, int boxHeight) {
    PreviewPicture shown;
    shown.kind = PreviewKindFor(path);
    if (shown.kind != PreviewPicture::Kind::Scaled) {
        return shown;
    }
    std::shared_ptr<const Bitmap> full = Decode(path);
    shown.scaled = waiter_.RunOffThread([&] { return FitAndResample(*full, boxWidth, boxHeight); });
    // State changes only after decoding and scaling have both returned, so a throw leaves the
    // previous picture and flag in place. The picture being replaced is handed to the waiter's
    // off-thread release rather than dropped here.
    waiter_.ReleaseOffThread(std::exchange(lastImageClip_, std::move(full)));
    copyImageEnabled_ = true;
    return shown;
}

void PreviewModel::LoadPicHeadless(const std::string& path) {
    if (PreviewKindFor(path) != PreviewPicture::Kind::Scaled) {
        return;
    }
    // As in LoadPic, the picture and the flag are set only once Decode has returned.
    lastImageClip_ = Decode(path);
    copyImageEnabled_ = true;
}

}  // namespace quill
