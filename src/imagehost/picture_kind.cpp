/*
 * Keeps the fixed table of the four picture kinds the host takes, and recognises an upload's kind
 * by comparing its first bytes with each format's signature, returning the matching table entry.
 */
#include "imagehost/picture_kind.h"

#include <array>

namespace quill::imagehost {

namespace {

// SniffPicture picks entries by position, so the order here must stay PNG, JPEG, GIF, BMP.
constexpr std::array<PictureKind, 4> kKinds = {{
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".gif", "image/gif"},
    {".bmp", "image/bmp"},
}};

}  // namespace

std::span<const PictureKind> PictureKinds() {
    return kKinds;
}

std::optional<PictureKind> SniffPicture(std::string_view head) {
    // substr clamps to the head's length, so a head shorter than the signature never matches.
    auto starts = [&](std::string_view magic) { return head.substr(0, magic.size()) == magic; };
    if (starts(std::string_view("\x89PNG\r\n\x1a\n", 8))) {
        return kKinds[0];
    }
    if (starts("\xFF\xD8\xFF")) {
        return kKinds[1];
    }
    if (starts("GIF87a") || starts("GIF89a")) {
        return kKinds[2];
    }
    // A two-byte "BM" alone is too weak a sign, so at least 14 bytes are required.
    if (starts("BM") && head.size() >= 14) {
        return kKinds[3];
    }
    return std::nullopt;
}

}  // namespace quill::imagehost
