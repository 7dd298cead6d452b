#pragma once

#include <string>
#include <string_view>

#include "imaging/bitmap.h"

namespace quill {

// Decodes a PNG file of any colour type and bit depth (palette and tRNS transparency
// included) into 8-bit RGB, or RGBA when the file carries transparency. Throws QuillError
// ("PNG error: ...") for a broken, truncated or oversized file.
Bitmap DecodePng(std::string_view bytes);

// Encodes RGB as colour type 2 and RGBA as colour type 6, 8 bits per channel. Each row's
// filter is chosen by the smallest sum of absolute filtered values; the data is compressed
// with libdeflate.
std::string EncodePng(const Bitmap& picture);

}  // namespace quill
