#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/bitmap.h"

namespace quill {

// Decodes a PNG file of any colour type and bit depth (palette and tRNS transparency
// included) into 8-bit RGB, or RGBA when the file carries transparency. Throws QuillError
// ("PNG error: ...") for a broken, truncated or oversized file.
Bitmap DecodePng(std::string_view bytes);

// Encodes RGB as colour type 2 and RGBA as colour type 6, 8 bits per channel. Rows of drawn
// content stay unfiltered, the others take the filter with the smallest sum of absolute
// filtered values; large pictures are compressed on all cores into one zlib stream
// (libdeflate, or zlib's Huffman-only mode for noise-like photo data).
std::string EncodePng(const Bitmap& picture);

// The same file when it is at most `maxBytes` long; nothing otherwise, found out as early as
// the compression allows (for a picture that will not be kept).
std::optional<std::string> EncodePngWithin(const Bitmap& picture, int64_t maxBytes);

}  // namespace quill
