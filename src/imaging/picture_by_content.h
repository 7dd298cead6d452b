#pragma once

#include <string>

#include "support/bitmap.h"

namespace quill {

// Decodes a picture file by what it holds, not by its name: PNG, JPEG, BMP or WebP, within the
// picture limits (a file larger than the decoded limit is not read at all). Throws
// QuillError (FileError when it cannot be read) saying why.
Bitmap DecodePictureByContent(const std::string& path);

}  // namespace quill
