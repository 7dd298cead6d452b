#pragma once

#include "imaging/resample_axis.h"
#include "support/bitmap.h"

namespace quill::detail {

// The two passes of ResampleBitmap, each over a band of rows [begin, end): the horizontal
// pass over source rows into the intermediate, the vertical pass over destination rows.
// Both kernels add the same double-precision products in the same order as the plain
// version (ResampleBitmapReference), so all three give the same pixels.
enum class ResampleKernel { Portable, Avx2 };

// Whether this processor runs the AVX2 kernel.
bool Avx2Available();

// The kernel ResampleBitmap uses on this processor.
ResampleKernel FastestResampleKernel();

// ResampleBitmap with a chosen kernel; Avx2 needs Avx2Available().
Bitmap ResampleBitmapWith(const Bitmap& source, int dstWidth, int dstHeight, ResampleKernel kernel);

void HorizontalPortable(const Bitmap& src, Bitmap& inter, const AxisWeights& axis, int begin,
                        int end);
void VerticalPortable(const Bitmap& inter, Bitmap& dst, const AxisWeights& axis, int begin,
                      int end);

void HorizontalAvx2(const Bitmap& src, Bitmap& inter, const AxisWeights& axis, int begin, int end);
void VerticalAvx2(const Bitmap& inter, Bitmap& dst, const AxisWeights& axis, int begin, int end);

}  // namespace quill::detail
