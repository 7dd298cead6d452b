#pragma once

#include "support/bitmap.h"
#include "support/geometry.h"

namespace quill {

// The Mitchell-Netravali cubic with B = C = 1/3; zero from |x| = 2 on.
double MitchellFilter(double x);
inline constexpr double kMitchellSupport = 2.0;

// Resamples the whole source into a picture of the given size with the Mitchell filter,
// support 2.0: a horizontal pass into an 8-bit intermediate, then a vertical pass. Per axis
// the scale is (dst - 1) / (src - 1) (dst / src for a one-pixel source, or for a one-pixel
// destination, where the first form would be 0); when shrinking, the support widens to
// 2 / scale and each weight is filter(distance * scale) * scale. Edges are mirrored, the
// weights are not normalised, and every sum is rounded to the nearest level and clamped.
// Every channel is filtered alike. Throws QuillError "Source bitmap too small" for an
// empty source; the destination size must be at least 1 x 1.
Bitmap ResampleBitmap(const Bitmap& source, int dstWidth, int dstHeight);

// The same formula written plainly, one pixel at a time, in double precision: the
// yardstick for tests and benchmarks.
Bitmap ResampleBitmapReference(const Bitmap& source, int dstWidth, int dstHeight);

// The size that fits a sourceWidth x sourceHeight picture into the box keeping its aspect:
// a square source becomes boxWidth x boxWidth; otherwise the width is boxWidth and the
// height boxWidth * h / w (truncated), and a height beyond boxHeight is brought down to it,
// scaling the width alike. A side that would compute to 0 is given one pixel.
Size FitTargetSize(int boxWidth, int boxHeight, int sourceWidth, int sourceHeight);

// The picture scaled (down or up) to FitTargetSize with ResampleBitmap. A picture with
// transparency is filtered with premultiplied alpha, so transparent pixels do not bleed
// their colour into the visible ones.
Bitmap FitAndResample(const Bitmap& source, int boxWidth, int boxHeight);

}  // namespace quill
