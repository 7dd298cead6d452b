#include "imaging/resample.h"

#include <algorithm>
#include <vector>

#include "imaging/parallel_rows.h"
#include "imaging/resample_axis.h"
#include "support/errors.h"

namespace quill {

namespace {

using detail::AxisWeights;
using detail::ComputeAxisWeights;
using detail::MirrorIndex;

inline uint8_t ToLevel(float v) {
    v = std::clamp(v, 0.0f, 255.0f);
    return static_cast<uint8_t>(v + 0.5f);
}

// Rows work in four float lanes per pixel whatever the channel count, so each tap is one
// vector multiply-add.
void HorizontalPass(const Bitmap& src, Bitmap& inter, const AxisWeights& axis) {
    const int n = src.width;
    const int ch = src.channels;
    const int pad = -axis.lowest;
    const int span = axis.highest - axis.lowest + 1;
    const size_t taps = static_cast<size_t>(axis.taps);
    ForEachBand(src.height, 32, [&](int begin, int end) {
        std::vector<float> row(static_cast<size_t>(span) * 4, 0.0f);
        for (int y = begin; y < end; ++y) {
            const uint8_t* s = src.Row(y);
            for (int j = 0; j < span; ++j) {
                const uint8_t* p = s + static_cast<size_t>(MirrorIndex(j - pad, n)) * ch;
                float* r = row.data() + static_cast<size_t>(j) * 4;
                for (int c = 0; c < ch; ++c) {
                    r[c] = p[c];
                }
            }
            uint8_t* d = inter.Row(y);
            for (int x = 0; x < inter.width; ++x) {
                const float* w = axis.weights.data() + static_cast<size_t>(x) * taps;
                const float* base =
                    row.data() + static_cast<size_t>(axis.first[static_cast<size_t>(x)] + pad) * 4;
                float acc[4] = {0.0f, 0.0f, 0.0f, 0.0f};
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
    });
}

void VerticalPass(const Bitmap& inter, Bitmap& dst, const AxisWeights& axis) {
    const size_t count = dst.Stride();
    const size_t taps = static_cast<size_t>(axis.taps);
    ForEachBand(dst.height, 32, [&](int begin, int end) {
        std::vector<float> acc(count);
        for (int y = begin; y < end; ++y) {
            std::fill(acc.begin(), acc.end(), 0.0f);
            const float* w = axis.weights.data() + static_cast<size_t>(y) * taps;
            const int first = axis.first[static_cast<size_t>(y)];
            for (size_t k = 0; k < taps; ++k) {
                if (w[k] == 0.0f) {
                    continue;
                }
                const float wk = w[k];
                const uint8_t* s =
                    inter.Row(MirrorIndex(first + static_cast<int>(k), inter.height));
                for (size_t i = 0; i < count; ++i) {
                    acc[i] += wk * static_cast<float>(s[i]);
                }
            }
            uint8_t* d = dst.Row(y);
            for (size_t i = 0; i < count; ++i) {
                d[i] = ToLevel(acc[i]);
            }
        }
    });
}

void Premultiply(Bitmap& b) {
    for (size_t i = 0; i + 3 < b.pixels.size(); i += 4) {
        const unsigned a = b.pixels[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            b.pixels[i + c] = static_cast<uint8_t>((b.pixels[i + c] * a + 127u) / 255u);
        }
    }
}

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
    if (source.width < 1 || source.height < 1) {
        throw QuillError("Source bitmap too small");
    }
    Bitmap inter = MakeBitmap(dstWidth, source.height, source.channels);
    HorizontalPass(source, inter, ComputeAxisWeights(source.width, dstWidth));
    Bitmap dst = MakeBitmap(dstWidth, dstHeight, source.channels);
    VerticalPass(inter, dst, ComputeAxisWeights(source.height, dstHeight));
    return dst;
}

PictureSize FitTargetSize(int boxWidth, int boxHeight, int sourceWidth, int sourceHeight) {
    PictureSize t{boxWidth, boxWidth};
    if (sourceWidth != sourceHeight && sourceWidth > 0) {
        t.height = static_cast<int>(int64_t{boxWidth} * sourceHeight / sourceWidth);
    }
    if (t.height > boxHeight) {
        t.width = static_cast<int>(int64_t{t.width} * boxHeight / t.height);
        t.height = boxHeight;
    }
    t.width = std::max(t.width, 1);
    t.height = std::max(t.height, 1);
    return t;
}

Bitmap FitAndResample(const Bitmap& source, int boxWidth, int boxHeight) {
    const PictureSize t = FitTargetSize(boxWidth, boxHeight, source.width, source.height);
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
