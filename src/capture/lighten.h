#pragma once

#include <cstddef>
#include <cstdint>

#include "support/bitmap.h"

namespace quill {

// One colour byte moved towards white: c + ((255 - c) * amount) / 255, the division
// truncating, the result clamped to 0..255. With amount 150: 0 -> 150, 128 -> 202, 255 -> 255.
uint8_t LightenByte(uint8_t c, int amount);

// Lightens every colour byte of `picture` in place; an alpha channel stays as it is.
void LightenBitmap(Bitmap& picture, int amount);

// The lightened copy of `height` rows of `width` BGRX pixels (the grabber's format) into
// `out`, as opaque xRGB32 pixels (the fourth byte 255), ready to be shown as it stands.
// The rows are shared among the cores.
void LightenBgrx(const uint8_t* source, size_t sourceStride, int width, int height, uint8_t* out,
                 size_t outStride, int amount);

}  // namespace quill
