/*
 * Runs the two resampling passes in plain scalar code, each over a band of rows. The horizontal
 * pass copies each source row, mirrored at its edges, into a padded row of doubles and sums every
 * destination column from it. The vertical pass adds weighted intermediate rows into one
 * accumulator per byte. Both take their taps and weights from AxisWeights and round through
 * ToLevel.
 */
#include <algorithm>
#include <vector>

#include "imaging/resample_kernels.h"

namespace quill::detail {

namespace {

// Clamps to 0..255, then adds 0.5 before truncating, so 127.5 becomes 128 and 300 becomes 255.
inline uint8_t ToLevel(double v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5);
}

}  // namespace

// Sums run in double precision, tap by tap in the same order as the plain version, so both
// round alike. Rows work in four lanes per pixel whatever the channel count, so each tap is
// one vector multiply-add.
void HorizontalPortable(const Bitmap& src, Bitmap& inter, const AxisWeights& axis, int begin,
                        int end) {
    const int n = src.width;
    const int ch = src.channels;
    // Buffer slot 0 holds raw index axis.lowest: with lowest -2, pad is 2 and raw index -2 lands
    // in slot 0.
    const int pad = -axis.lowest;
    const int span = axis.highest - axis.lowest + 1;
    const size_t taps = static_cast<size_t>(axis.taps);
    // Zeroed once; lanes past ch are never written, so they stay 0 for every row.
    std::vector<double> row(static_cast<size_t>(span) * 4, 0.0);
    for (int y = begin; y < end; ++y) {
        const uint8_t* s = src.Row(y);
        for (int j = 0; j < span; ++j) {
            const uint8_t* p = s + static_cast<size_t>(MirrorIndex(j - pad, n)) * ch;
            double* r = row.data() + static_cast<size_t>(j) * 4;
            for (int c = 0; c < ch; ++c) {
                r[c] = p[c];
            }
        }
        uint8_t* d = inter.Row(y);
        for (int x = 0; x < inter.width; ++x) {
            const double* w = axis.weights.data() + static_cast<size_t>(x) * taps;
            const double* base =
                row.data() + static_cast<size_t>(axis.first[static_cast<size_t>(x)] + pad) * 4;
            double acc[4] = {0.0, 0.0, 0.0, 0.0};
            for (size_t k = 0; k < taps; ++k) {
                for (int c = 0; c < 4; ++c) {
                    acc[c] += w[k] * base[k * 4 + static_cast<size_t>(c)];
                }
            }
            for (int c = 0; c < ch; ++c) {
                d[static_cast<size_t>(x) * ch + static_cast<size_t>(c)] = ToLevel(acc[c]);
            }
        }
    }
}

void VerticalPortable(const Bitmap& inter, Bitmap& dst, const AxisWeights& axis, int begin,
                      int end) {
    // Every byte of a row is summed on its own, and intermediate rows are read with this same
    // length.
    const size_t count = dst.Stride();
    const size_t taps = static_cast<size_t>(axis.taps);
    std::vector<double> acc(count);
    for (int y = begin; y < end; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0);
        const double* w = axis.weights.data() + static_cast<size_t>(y) * taps;
        const int first = axis.first[static_cast<size_t>(y)];
        for (size_t k = 0; k < taps; ++k) {
            // A zero weight skips reading that row at all.
            if (w[k] == 0.0) {
                continue;
            }
            const double wk = w[k];
            const uint8_t* s = inter.Row(MirrorIndex(first + static_cast<int>(k), inter.height));
            for (size_t i = 0; i < count; ++i) {
                acc[i] += wk * static_cast<double>(s[i]);
            }
        }
        uint8_t* d = dst.Row(y);
        for (size_t i = 0; i < count; ++i) {
            d[i] = ToLevel(acc[i]);
        }
    }
}

}  // namespace quill::detail
