// The resampler's passes with AVX2, chosen at run time. Functions that use the instructions
// carry the target attribute and touch no templates, so nothing compiled for AVX2 can leak
// into code that runs on other processors. FMA is left out on purpose: a fused multiply-add
// rounds differently from the plain version's multiply then add.
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/resample_kernels.h"

#define QUILL_AVX2 __attribute__((target("avx2")))

namespace quill::detail {

namespace {

QUILL_AVX2 inline __m128i Load4Bytes(const uint8_t* s) {
    int32_t v = 0;
    std::memcpy(&v, s, 4);
    return _mm_cvtsi32_si128(v);
}

// Source row into four double lanes per pixel (lane 3 zero for RGB).
QUILL_AVX2 void WidenRow(const uint8_t* s, int n, int ch, double* out) {
    int j = 0;
    if (ch == 4) {
        for (; j < n; ++j) {
            _mm256_storeu_pd(out + 4 * j,
                             _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(Load4Bytes(s + 4 * j))));
        }
        return;
    }
    const __m128i spread =
        _mm_setr_epi8(0, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    // Four bytes are read for each three-byte pixel: the last pixel goes the slow way.
    for (; j + 1 < n; ++j) {
        const __m128i b = _mm_shuffle_epi8(Load4Bytes(s + 3 * j), spread);
        _mm256_storeu_pd(out + 4 * j, _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(b)));
    }
    for (; j < n; ++j) {
        for (int c = 0; c < 4; ++c) {
            out[4 * j + c] = c < 3 ? static_cast<double>(s[3 * j + c]) : 0.0;
        }
    }
}

// Four sums clamped to 0..255 and rounded half up, as 32-bit integers.
QUILL_AVX2 inline __m128i Levels(__m256d acc) {
    acc = _mm256_min_pd(_mm256_max_pd(acc, _mm256_setzero_pd()), _mm256_set1_pd(255.0));
    return _mm256_cvttpd_epi32(_mm256_add_pd(acc, _mm256_set1_pd(0.5)));
}

QUILL_AVX2 inline int32_t PackLevels(__m128i levels) {
    const __m128i words = _mm_packus_epi32(levels, levels);
    return _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
}

struct HorizontalRow {
    const double* row;           // widened source row, mirrored pad included
    const int* first;            // per destination pixel, already shifted by the pad
    const double* weights;       // per destination pixel, taps in a row
    const int* blockFirst;       // per pixel of the whole blocks, where its blockTaps start
    const double* blockWeights;  // per block of kBlock pixels: tap by tap, kBlock side by side
    int blockTaps;
    int taps;
    int width;
    int ch;
};

// Each pixel's sum is one chain of additions (its order is what keeps the result exact), so
// eight destination pixels run side by side to keep the adders busy. The accumulators and
// source pointers are plain locals so that they all stay in registers.
constexpr int kBlock = 8;

// Copies of a fixed size, so that no call to memcpy is made per pixel.
QUILL_AVX2 inline void StorePixel(__m256d acc, uint8_t* d, size_t ch) {
    const int32_t px = PackLevels(Levels(acc));
    if (ch == 4) {
        std::memcpy(d, &px, 4);
    } else {
        std::memcpy(d, &px, 2);
        d[2] = static_cast<uint8_t>(px >> 16);
    }
}

QUILL_AVX2 inline __m256d Tap(__m256d acc, const double* w, const double* b) {
    return _mm256_add_pd(acc, _mm256_mul_pd(_mm256_broadcast_sd(w), _mm256_loadu_pd(b)));
}

QUILL_AVX2 void FilterBlock(const HorizontalRow& r, int x, uint8_t* d) {
    const int* f = r.blockFirst + x;
    const double* b0 = r.row + 4 * f[0];
    const double* b1 = r.row + 4 * f[1];
    const double* b2 = r.row + 4 * f[2];
    const double* b3 = r.row + 4 * f[3];
    const double* b4 = r.row + 4 * f[4];
    const double* b5 = r.row + 4 * f[5];
    const double* b6 = r.row + 4 * f[6];
    const double* b7 = r.row + 4 * f[7];
    __m256d a0 = _mm256_setzero_pd();
    __m256d a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;
    const auto blockTaps = static_cast<size_t>(r.blockTaps);
    const double* w = r.blockWeights + static_cast<size_t>(x) * blockTaps;
    const double* const wEnd = w + blockTaps * kBlock;
    for (size_t k = 0; w != wEnd; w += kBlock, k += 4) {
        a0 = Tap(a0, w + 0, b0 + k);
        a1 = Tap(a1, w + 1, b1 + k);
        a2 = Tap(a2, w + 2, b2 + k);
        a3 = Tap(a3, w + 3, b3 + k);
        a4 = Tap(a4, w + 4, b4 + k);
        a5 = Tap(a5, w + 5, b5 + k);
        a6 = Tap(a6, w + 6, b6 + k);
        a7 = Tap(a7, w + 7, b7 + k);
    }
    const auto ch = static_cast<size_t>(r.ch);
    StorePixel(a0, d, ch);
    StorePixel(a1, d + ch, ch);
    StorePixel(a2, d + 2 * ch, ch);
    StorePixel(a3, d + 3 * ch, ch);
    StorePixel(a4, d + 4 * ch, ch);
    StorePixel(a5, d + 5 * ch, ch);
    StorePixel(a6, d + 6 * ch, ch);
    StorePixel(a7, d + 7 * ch, ch);
}

QUILL_AVX2 void FilterRow(const HorizontalRow& r, uint8_t* d) {
    const auto taps = static_cast<size_t>(r.taps);
    const auto ch = static_cast<size_t>(r.ch);
    int x = 0;
    for (; x + kBlock <= r.width; x += kBlock) {
        FilterBlock(r, x, d + static_cast<size_t>(x) * ch);
    }
    for (; x < r.width; ++x) {
        const auto at = static_cast<size_t>(x);
        __m256d a = _mm256_setzero_pd();
        const double* b = r.row + 4 * r.first[x];
        const double* w = r.weights + at * taps;
        for (size_t k = 0; k < taps; ++k) {
            a = Tap(a, w + k, b + 4 * k);
        }
        StorePixel(a, d + at * ch, ch);
    }
}

// The whole blocks of kBlock pixels, trimmed to the taps with a non-zero weight: a zero
// weight adds +0 to the sum, so leaving it out changes nothing. Every pixel keeps the same
// count of taps (the widest non-zero range of any of them), starting at its first non-zero
// weight, or earlier where that would read past its own window.
struct BlockPlan {
    int taps = 0;
    std::vector<int> first;       // per pixel, already shifted by the pad
    std::vector<double> weights;  // block starting at x, tap k, pixel p: x * taps + k * kBlock + p
};

BlockPlan PlanBlocks(const AxisWeights& axis, const std::vector<int>& first, int width) {
    const auto taps = static_cast<size_t>(axis.taps);
    const size_t whole = static_cast<size_t>(width) / kBlock * kBlock;
    std::vector<size_t> low(whole, 0);
    size_t used = 0;
    for (size_t x = 0; x < whole; ++x) {
        const double* w = axis.weights.data() + x * taps;
        size_t lo = 0;
        size_t hi = taps;
        while (lo < hi && w[lo] == 0.0) {
            ++lo;
        }
        while (hi > lo && w[hi - 1] == 0.0) {
            --hi;
        }
        low[x] = lo;
        used = std::max(used, hi - lo);
    }
    BlockPlan plan;
    plan.taps = static_cast<int>(used);
    plan.first.resize(whole);
    plan.weights.resize(whole * used);
    for (size_t x = 0; x < whole; ++x) {
        const size_t start = std::min(low[x], taps - used);
        plan.first[x] = first[x] + static_cast<int>(start);
        const size_t block = x / kBlock * kBlock;
        for (size_t k = 0; k < used; ++k) {
            plan.weights[block * used + k * kBlock + x % kBlock] =
                axis.weights[x * taps + start + k];
        }
    }
    return plan;
}

struct VerticalRow {
    const uint8_t* const* rows;  // the source rows with a non-zero weight
    const double* weights;       // their weights
    int count;                   // how many
    size_t bytes;                // bytes per row
};

QUILL_AVX2 inline __m256d Widen4(const uint8_t* s) {
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(Load4Bytes(s)));
}

QUILL_AVX2 void SumRows(const VerticalRow& v, uint8_t* d) {
    size_t i = 0;
    for (; i + 16 <= v.bytes; i += 16) {
        __m256d a0 = _mm256_setzero_pd();
        __m256d a1 = _mm256_setzero_pd();
        __m256d a2 = _mm256_setzero_pd();
        __m256d a3 = _mm256_setzero_pd();
        for (int t = 0; t < v.count; ++t) {
            const __m256d w = _mm256_broadcast_sd(v.weights + t);
            const uint8_t* s = v.rows[t] + i;
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(w, Widen4(s)));
            a1 = _mm256_add_pd(a1, _mm256_mul_pd(w, Widen4(s + 4)));
            a2 = _mm256_add_pd(a2, _mm256_mul_pd(w, Widen4(s + 8)));
            a3 = _mm256_add_pd(a3, _mm256_mul_pd(w, Widen4(s + 12)));
        }
        const __m128i words01 = _mm_packus_epi32(Levels(a0), Levels(a1));
        const __m128i words23 = _mm_packus_epi32(Levels(a2), Levels(a3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(words01, words23));
    }
    for (; i + 4 <= v.bytes; i += 4) {
        __m256d a = _mm256_setzero_pd();
        for (int t = 0; t < v.count; ++t) {
            a = _mm256_add_pd(
                a, _mm256_mul_pd(_mm256_broadcast_sd(v.weights + t), Widen4(v.rows[t] + i)));
        }
        const int32_t px = PackLevels(Levels(a));
        std::memcpy(d + i, &px, 4);
    }
    for (; i < v.bytes; ++i) {
        double a = 0.0;
        for (int t = 0; t < v.count; ++t) {
            a += v.weights[t] * static_cast<double>(v.rows[t][i]);
        }
        a = a < 0.0 ? 0.0 : a > 255.0 ? 255.0 : a;
        d[i] = static_cast<uint8_t>(a + 0.5);
    }
}

}  // namespace

bool Avx2Available() {
    return __builtin_cpu_supports("avx2");
}

void HorizontalAvx2(const Bitmap& src, Bitmap& inter, const AxisWeights& axis, int begin, int end) {
    const int n = src.width;
    const int pad = -axis.lowest;
    const int span = std::max(axis.highest - axis.lowest + 1, pad + n);
    std::vector<double> row(static_cast<size_t>(span) * 4, 0.0);
    std::vector<int> first(axis.first.size());
    for (size_t x = 0; x < first.size(); ++x) {
        first[x] = axis.first[x] + pad;
    }
    const BlockPlan plan = PlanBlocks(axis, first, inter.width);
    const HorizontalRow r{row.data(),        first.data(),        axis.weights.data(),
                          plan.first.data(), plan.weights.data(), plan.taps,
                          axis.taps,         inter.width,         src.channels};
    double* widened = row.data() + static_cast<size_t>(pad) * 4;
    const auto mirror = [&](int j) {
        std::copy_n(widened + static_cast<size_t>(MirrorIndex(j - pad, n)) * 4, 4,
                    row.data() + static_cast<size_t>(j) * 4);
    };
    for (int y = begin; y < end; ++y) {
        WidenRow(src.Row(y), n, src.channels, widened);
        for (int j = 0; j < pad; ++j) {
            mirror(j);
        }
        for (int j = pad + n; j < span; ++j) {
            mirror(j);
        }
        FilterRow(r, inter.Row(y));
    }
}

void VerticalAvx2(const Bitmap& inter, Bitmap& dst, const AxisWeights& axis, int begin, int end) {
    const size_t taps = static_cast<size_t>(axis.taps);
    std::vector<const uint8_t*> rows(taps);
    std::vector<double> weights(taps);
    for (int y = begin; y < end; ++y) {
        const double* w = axis.weights.data() + static_cast<size_t>(y) * taps;
        const int first = axis.first[static_cast<size_t>(y)];
        int count = 0;
        for (size_t k = 0; k < taps; ++k) {
            if (w[k] != 0.0) {
                rows[static_cast<size_t>(count)] =
                    inter.Row(MirrorIndex(first + static_cast<int>(k), inter.height));
                weights[static_cast<size_t>(count)] = w[k];
                ++count;
            }
        }
        SumRows(VerticalRow{rows.data(), weights.data(), count, dst.Stride()}, dst.Row(y));
    }
}

}  // namespace quill::detail
