#pragma once

#include <cstdint>

#include "support/bitmap.h"

namespace quill::testing {

// Deterministic pictures for codec and resampler tests.
Bitmap GradientPicture(int width, int height, int channels = 3);
Bitmap NoisePicture(int width, int height, uint32_t seed, int channels = 3);

// Largest difference between two pictures of the same shape, in levels.
int MaxDifference(const Bitmap& a, const Bitmap& b);

}  // namespace quill::testing
