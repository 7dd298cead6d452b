/*
 * Resamples bitmaps with a separable filter: one pass filters each source row across into an
 * intermediate of destination width and source height, and a second pass filters that intermediate
 * down into the destination. Both passes take their per-axis weight tables from ComputeAxisWeights
 * and run through the kernel picked once by CPU support. FitAndResample sizes the result with
 * FitTargetSize and wraps the resampling in premultiply and unpremultiply steps when the picture
 * has alpha.
 */
#include "imaging/resample.h"

#include <algorithm>
#include <vector>

#include "imaging/parallel_rows.h"
#include "imaging/resample_kernels.h"
#include "support/errors.h"

namespace quill {

namespace {

// Steps over four-byte pixels with alpha in the fourth byte, rounding to nearest: colour 200 at
// alpha 128 gives (25600 + 127) / 255 = 100.
void Premultiply(Bitmap& b) {
    for (size_t i = 0; i + 3 < b.pixels.size(); i += 4) {
        const unsigned a = b.pixels[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            b.pixels[i + c] = static_cast<uint8_t>((b.pixels[i + c] * a + 127u) / 255u);
        }
    }
}

// Inverse of Premultiply, rounded and capped at 255; a fully transparent pixel gets colour 0.
// Colour 100 at alpha 128 gives (25500 + 64) / 128 = 199, so the round trip can lose a level.
void Unpremultiply(Bitmap& b) {
    for (size_t i = 0; i + 3 < b.pixels.size(); i += 4) {
        const unsigned a = b.pixels[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            b.pixels[i + c] =
                a == 0 ? 0
                       : static_cast<uint8_t>(std::min(255u, (b.pixels[i + c] * 255u + a / 2) / a));
        }
    }
}

}  // namespace

Bitmap ResampleBitmap(const Bitmap& source, int dstWidth, int dstHeight) {
    return detail::ResampleBitmapWith(source, dstWidth, dstHeight, detail::FastestResampleKernel());
}

namespace detail {

ResampleKernel FastestResampleKernel() {
    // A function-local static, so the CPU check runs once and every later call returns the same
    // kernel.
    static const ResampleKernel fastest =
        Avx2Available() ? ResampleKernel::Avx2 : ResampleKernel::Portable;
    return fastest;
}

// Each pass runs in bands of rows on all cores.
Bitmap ResampleBitmapWith(const Bitmap& source, int dstWidth, int dstHeight,
                          ResampleKernel kernel) {
    if (source.width < 1 || source.height < 1) {
        throw QuillError("Source bitmap too small");
    }
    const bool avx2 = kernel == ResampleKernel::Avx2;
    const AxisWeights across = ComputeAxisWeights(source.width, dstWidth);
    Bitmap inter = MakeBitmapForOverwrite(dstWidth, source.height, source.channels);
    ForEachBand(source.height, 32, [&](int begin, int end) {
        if (avx2) {
            HorizontalAvx2(source, inter, across, begin, end);
        } else {
            HorizontalPortable(source, inter, across, begin, end);
        }
    });
    // The vertical pass reads intermediate rows across band boundaries, so the whole horizontal
    // pass has to be finished before it starts.
    const AxisWeights down = ComputeAxisWeights(source.height, dstHeight);
    Bitmap dst = MakeBitmapForOverwrite(dstWidth, dstHeight, source.channels);
    ForEachBand(dstHeight, 32, [&](int begin, int end) {
        if (avx2) {
            VerticalAvx2(inter, dst, down, begin, end);
        } else {
            VerticalPortable(inter, dst, down, begin, end);
        }
    });
    return dst;
}

}  // namespace detail

Size FitTargetSize(int boxWidth, int boxHeight, int sourceWidth, int sourceHeight) {
    Size t{boxWidth, boxWidth};
    // A zero source width leaves the square default. Box 800 x 9999 with a 4000 x 3000 source:
    // height 800 * 3000 / 4000 = 600.
    if (sourceWidth != sourceHeight && sourceWidth > 0) {
        t.height = static_cast<int>(int64_t{boxWidth} * sourceHeight / sourceWidth);
    }
    // Box 800 x 600 with a 1000 x 2000 source: height 1600 exceeds 600, so width becomes 800 * 600
    // / 1600 = 300.
    if (t.height > boxHeight) {
        t.width = static_cast<int>(int64_t{t.width} * boxHeight / t.height);
        t.height = boxHeight;
    }
    t.width = std::max(t.width, 1);
    t.height = std::max(t.height, 1);
    return t;
}

Bitmap FitAndResample(const Bitmap& source, int boxWidth, int boxHeight) {
    const Size t = FitTargetSize(boxWidth, boxHeight, source.width, source.height);
    if (!source.HasAlpha()) {
        return ResampleBitmap(source, t.width, t.height);
    }
    Bitmap premultiplied = source;
    Premultiply(premultiplied);
    Bitmap out = ResampleBitmap(premultiplied, t.width, t.height);
    Unpremultiply(out);
    return out;
}

}  // namespace quill
