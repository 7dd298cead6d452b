/*
 * Resamples a bitmap with MitchellFilter in two plain passes: every source row into an
 * intermediate that is dstWidth wide and as tall as the source, then every intermediate column
 * into the result. ResampleLine computes the weights afresh for each output sample and mirrors
 * indices past the ends through Reflect. It walks a row or a column according to its step
 * arguments.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/resample.h"
#include "support/errors.h"

namespace quill {

namespace {

// Mirrors until the index lies inside: with n 4, index -1 gives 1, and 9 gives -2, then 2.
int Reflect(int j, int n) {
    for (;;) {
        if (j < 0) {
            j = -j;
        } else if (j >= n) {
            j = 2 * n - 1 - j;
        } else {
            return j;
        }
    }
}

uint8_t Level(double v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
}

// Resamples one line of `count` samples spaced `step` apart (per channel) into `out`.
void ResampleLine(const uint8_t* in, int n, uint8_t* out, int m, int ch, size_t inStep,
                  size_t outStep) {
    // Maps the end samples onto each other, so n 4 to m 7 gives scale 2; a length of 1 falls back
    // to m / n, which avoids dividing by zero.
    const double scale = n == 1 || m == 1 ? double(m) / n : double(m - 1) / (n - 1);
    // When shrinking, the filter is widened by 1 / scale and its weights are scaled down to match.
    const double support = scale < 1.0 ? kMitchellSupport / scale : kMitchellSupport;
    for (int i = 0; i < m; ++i) {
        const double centre = i / scale;
        const int left = static_cast<int>(std::floor(centre - support));
        const int right = static_cast<int>(std::ceil(centre + support));
        for (int c = 0; c < ch; ++c) {
            double sum = 0.0;
            for (int j = left; j <= right; ++j) {
                const double w = scale < 1.0 ? MitchellFilter((centre - j) * scale) * scale
                                             : MitchellFilter(centre - j);
                if (w == 0.0) {
                    continue;
                }
                sum += w * in[static_cast<size_t>(Reflect(j, n)) * inStep + static_cast<size_t>(c)];
            }
            out[static_cast<size_t>(i) * outStep + static_cast<size_t>(c)] = Level(sum);
        }
    }
}

}  // namespace

Bitmap ResampleBitmapReference(const Bitmap& source, int dstWidth, int dstHeight) {
    if (source.width < 1 || source.height < 1) {
        throw QuillError("Source bitmap too small");
    }
    const int ch = source.channels;
    Bitmap inter = MakeBitmap(dstWidth, source.height, ch);
    for (int y = 0; y < source.height; ++y) {
        ResampleLine(source.Row(y), source.width, inter.Row(y), dstWidth, ch,
                     static_cast<size_t>(ch), static_cast<size_t>(ch));
    }
    Bitmap dst = MakeBitmap(dstWidth, dstHeight, ch);
    // Column x starts at its channel offset and steps a whole row per sample.
    for (int x = 0; x < dstWidth; ++x) {
        const size_t offset = static_cast<size_t>(x) * static_cast<size_t>(ch);
        ResampleLine(inter.pixels.data() + offset, source.height, dst.pixels.data() + offset,
                     dstHeight, ch, inter.Stride(), dst.Stride());
    }
    return dst;
}

}  // namespace quill
