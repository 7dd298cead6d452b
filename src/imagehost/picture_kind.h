#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quill::imagehost {

struct PictureKind {
    const char* extension;  // ".png"
    const char* contentType;
};

// Every kind the host takes: PNG, JPEG, GIF and BMP.
std::span<const PictureKind> PictureKinds();

// Recognises PNG, JPEG, GIF and BMP by their first bytes (at least 8 are looked at).
std::optional<PictureKind> SniffPicture(std::string_view head);

}  // namespace quill::imagehost
