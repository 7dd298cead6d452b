#include "imagehost/picture_kind.h"

namespace quill::imagehost {

std::optional<PictureKind> SniffPicture(std::string_view head) {
    auto starts = [&](std::string_view magic) { return head.substr(0, magic.size()) == magic; };
    if (starts(std::string_view("\x89PNG\r\n\x1a\n", 8))) {
        return PictureKind{".png", "image/png"};
    }
    if (starts("\xFF\xD8\xFF")) {
        return PictureKind{".jpg", "image/jpeg"};
    }
    if (starts("GIF87a") || starts("GIF89a")) {
        return PictureKind{".gif", "image/gif"};
    }
    if (starts("BM") && head.size() >= 14) {
        return PictureKind{".bmp", "image/bmp"};
    }
    return std::nullopt;
}

}  // namespace quill::imagehost
