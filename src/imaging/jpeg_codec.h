#pragma once

#include <string>
#include <string_view>

#include "support/bitmap.h"

namespace quill {

// Decodes a baseline or progressive JPEG (greyscale or colour) into 8-bit RGB. Throws
// QuillError ("JPEG error: ...") for a broken, truncated or oversized file.
Bitmap DecodeJpeg(std::string_view bytes);

// Baseline (not progressive) JPEG at `quality` (1..100), 4:2:0 chroma subsampling; a
// picture with transparency is composed onto white first.
std::string EncodeJpeg(const Bitmap& picture, int quality);

}  // namespace quill
