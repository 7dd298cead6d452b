#pragma once

#include <string_view>

#include "support/bitmap.h"

namespace quill {

// Whether `bytes` start as a WebP file does ("RIFF", a size, "WEBP").
bool LooksLikeWebp(std::string_view bytes);

// Decodes a still WebP picture, lossy or lossless: 8-bit RGB, or RGBA when it carries
// transparency. Throws QuillError ("WebP error: ...") for a broken, truncated, animated or
// oversized file.
Bitmap DecodeWebp(std::string_view bytes);

}  // namespace quill
