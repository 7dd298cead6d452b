/*
 * Builds the Mitchell filter's weight tables for one axis. ComputeAxisWeights gives each
 * destination index a first source index and a fixed-length row of tap weights, plus lowest and
 * highest, the furthest source indices any row reaches. Source indices outside the picture are
 * folded back in by MirrorIndex.
 */
#include "imaging/resample_axis.h"

#include <algorithm>
#include <cmath>

#include "imaging/resample.h"

namespace quill {

double MitchellFilter(double x) {
    constexpr double B = 1.0 / 3.0;
    constexpr double C = 1.0 / 3.0;
    x = std::fabs(x);
    const double xx = x * x;
    if (x < 1.0) {
        return ((12.0 - 9.0 * B - 6.0 * C) * (x * xx) + (-18.0 + 12.0 * B + 6.0 * C) * xx +
                (6.0 - 2.0 * B)) /
               6.0;
    }
    if (x < 2.0) {
        return ((-B - 6.0 * C) * (x * xx) + (6.0 * B + 30.0 * C) * xx + (-12.0 * B - 48.0 * C) * x +
                (8.0 * B + 24.0 * C)) /
               6.0;
    }
    return 0.0;
}

namespace detail {

// Reflects around the edges, repeating until the index is inside. For n = 4: -1 becomes 1, 4
// becomes 3 and 5 becomes 2. For n = 1 every index ends at 0.
int MirrorIndex(int j, int n) {
    while (j < 0 || j >= n) {
        if (j < 0) {
            j = -j;
        }
        if (j >= n) {
            j = 2 * n - 1 - j;
        }
    }
    return j;
}

AxisWeights ComputeAxisWeights(int srcSize, int dstSize) {
    // Shrinking 4000 to 800: scale is 799 / 3999, about 0.1998, so the window reaches about 10
    // source pixels on each side of the centre.
    const double scale = srcSize == 1 || dstSize == 1
                             ? static_cast<double>(dstSize) / srcSize
                             : static_cast<double>(dstSize - 1) / (srcSize - 1);
    const bool shrinking = scale < 1.0;
    const double width = shrinking ? kMitchellSupport / scale : kMitchellSupport;

    AxisWeights axis;
    axis.first.resize(static_cast<size_t>(dstSize));
    std::vector<int> last(static_cast<size_t>(dstSize));
    // The tap count is the widest window of any destination index, so every row of weights has the
    // same length.
    for (int i = 0; i < dstSize; ++i) {
        const double centre = i / scale;
        axis.first[static_cast<size_t>(i)] = static_cast<int>(std::floor(centre - width));
        last[static_cast<size_t>(i)] = static_cast<int>(std::ceil(centre + width));
        axis.taps = std::max(axis.taps,
                             last[static_cast<size_t>(i)] - axis.first[static_cast<size_t>(i)] + 1);
    }
    axis.weights.assign(static_cast<size_t>(dstSize) * static_cast<size_t>(axis.taps), 0.0);
    // Needs dstSize of at least 1, since front and back are read from the vectors.
    axis.lowest = axis.first.front();
    axis.highest = last.back();
    for (int i = 0; i < dstSize; ++i) {
        const double centre = i / scale;
        const int from = axis.first[static_cast<size_t>(i)];
        for (int j = from; j <= last[static_cast<size_t>(i)]; ++j) {
            // When shrinking, the weight is multiplied by scale so that the widened window's
            // weights stay near the filter's own total.
            const double w = shrinking ? MitchellFilter((centre - j) * scale) * scale
                                       : MitchellFilter(centre - j);
            axis.weights[static_cast<size_t>(i) * static_cast<size_t>(axis.taps) +
                         static_cast<size_t>(j - from)] = w;
        }
        axis.lowest = std::min(axis.lowest, from);
        // Every pixel reads a full window of taps, zero-weighted past its own range.
        axis.highest = std::max(axis.highest, from + axis.taps - 1);
    }
    return axis;
}

}  // namespace detail
}  // namespace quill
