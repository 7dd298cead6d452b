#pragma once

#include <vector>

namespace quill::detail {

// Which source pixels make up each destination pixel along one axis, and with what weight.
// Destination pixel i reads source pixels first[i] .. first[i] + taps - 1 (raw indices that
// may lie outside the picture: they are mirrored back in); weights beyond a pixel's own
// range are 0.
struct AxisWeights {
    int taps = 0;
    std::vector<int> first;
    std::vector<double> weights;  // dstSize * taps
    int lowest = 0;               // smallest raw index read
    int highest = 0;              // largest raw index read (first[i] + taps - 1)
};

AxisWeights ComputeAxisWeights(int srcSize, int dstSize);

// The mirrored edge: index -j for j below 0, 2n - 1 - j at or past n, repeated while the
// index still lies outside (only possible for pictures a few pixels wide).
int MirrorIndex(int j, int n);

}  // namespace quill::detail
