#pragma once

#include <string>
#include <string_view>

#include "support/bitmap.h"

namespace quill {

// Reads a Windows bitmap file: 1, 4, 8, 16, 24 and 32 bits per pixel, bottom-up and
// top-down, bit-field masks, RLE4 and RLE8, core (OS/2) and info headers up to version 5.
// 32-bit pictures with an alpha mask keep their transparency. Throws QuillError
// ("Bitmap error: ...") for a broken, truncated or oversized file.
Bitmap DecodeBmp(std::string_view bytes);

// A 24-bit bottom-up bitmap file; transparency is composed onto white.
std::string EncodeBmp(const Bitmap& picture);

}  // namespace quill
