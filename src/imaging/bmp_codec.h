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

// The same picture, or the same error, for the file at `path`; a large uncompressed 24- or
// 32-bit file is read in small steps straight into the picture instead of whole into memory
// first (the largest pictures are exactly these). Throws FileError when it cannot be read.
Bitmap DecodeBmpFile(const std::string& path);

// A 24-bit bottom-up bitmap file; transparency is composed onto white.
std::string EncodeBmp(const Bitmap& picture);

}  // namespace quill
