#include "imaging/picture_by_content.h"

#include <filesystem>
#include <string_view>

#include "imaging/bmp_codec.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "imaging/webp_codec.h"
#include "support/errors.h"
#include "support/file_io.h"

namespace quill {

namespace {

bool StartsWith(std::string_view bytes, std::string_view signature) {
    return bytes.substr(0, signature.size()) == signature;
}

}  // namespace

Bitmap DecodePictureByContent(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxPictureBytes) {
        throw QuillError("the file is larger than the largest picture taken", ErrorKind::TooLarge);
    }
    const FileContents file(path);
    const std::string_view bytes = file.bytes();
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) {
        return DecodePng(bytes);
    }
    if (StartsWith(bytes, "\xff\xd8\xff")) {
        return DecodeJpeg(bytes);
    }
    if (StartsWith(bytes, "BM")) {
        return DecodeBmp(bytes);
    }
    if (LooksLikeWebp(bytes)) {
        return DecodeWebp(bytes);
    }
    throw QuillError("not a PNG, JPEG, BMP or WebP picture", ErrorKind::Unsupported);
}

}  // namespace quill
