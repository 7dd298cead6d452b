#pragma once

#include <string>
#include <string_view>

#include "imagehost/picture_kind.h"

namespace quill::imagehost {

// 32 random lowercase hex digits from the system's random source: picture ids, removal
// hashes, names of incoming files.
std::string RandomHex32();

// The name of the object that holds the picture `id` (made by RandomHex32) of `kind`.
std::string PictureObjectName(const std::string& id, const PictureKind& kind);

// Whether PictureObjectName could have made `name`. The clean-up lists and removes only such
// objects, so it leaves alone whatever else shares the folder or the bucket.
bool IsPictureObjectName(std::string_view name);

}  // namespace quill::imagehost
