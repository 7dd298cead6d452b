/*
 * Makes random 32-digit lowercase hex ids, names an object as its id followed by its kind's
 * extension, and recognises names of exactly that shape.
 */
#include "imagehost/generated_names.h"

#include <algorithm>

#include "support/hex.h"

namespace quill::imagehost {

namespace {

constexpr size_t kIdLength = 32;

}  // namespace

std::string RandomHex32() {
    return RandomHex(kIdLength);
}

std::string PictureObjectName(const std::string& id, const PictureKind& kind) {
    return id + kind.extension;
}

bool IsPictureObjectName(std::string_view name) {
    // A bare id, or anything shorter, has no extension after it and is rejected.
    if (name.size() <= kIdLength) {
        return false;
    }
    if (!IsLowerHex(name.substr(0, kIdLength))) {
        return false;
    }
    const std::string_view extension = name.substr(kIdLength);
    const auto kinds = PictureKinds();
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](const PictureKind& kind) { return extension == kind.extension; });
}

}  // namespace quill::imagehost
