#pragma once

#include <string>

#include "support/bitmap.h"

namespace quill::bench {

// libpng at its default settings (default zlib level, adaptive filters).
std::string LibpngDefaultEncode(const Bitmap& rgb);

// libjpeg used plainly: jpeg_set_defaults, the quality, baseline.
std::string LibjpegPlainEncode(const Bitmap& rgb, int quality);

}  // namespace quill::bench
