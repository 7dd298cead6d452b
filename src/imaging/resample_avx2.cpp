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
    const double* row;  // widened source row, mirrored pad included
    const int* first;   // per destination pixel, already shifted by the pad
    const double* weights;
    int taps;
    int width;
    int ch;
};

// Each pixel's sum is one chain of additions (its order is what keeps the result exact), so
// eight destination pixels run side by side to keep the adders busy.
constexpr int kBlock = 8;

QUILL_AVX2 void FilterRow(const HorizontalRow& r, uint8_t* d) {
    const auto taps = static_cast<size_t>(r.taps);
    const auto ch = static_cast<size_t>(r.ch);
    int x = 0;
    for (; x + kBlock <= r.width; x += kBlock) {
        const double* b[kBlock];
        __m256d acc[kBlock];
        for (int p = 0; p < kBlock; ++p) {
            b[p] = r.row + 4 * r.first[x + p];
            acc[p] = _mm256_setzero_pd();
        }
        const double* w = r.weights + static_cast<size_t>(x) * taps;
        for (size_t k = 0; k < taps; ++k) {
            for (int p = 0; p < kBlock; ++p) {
                const __m256d wk = _mm256_broadcast_sd(w + static_cast<size_t>(p) * taps + k);
                acc[p] = _mm256_add_pd(acc[p], _mm256_mul_pd(wk, _mm256_loadu_pd(b[p] + 4 * k)));
            }
        }
        for (int p = 0; p < kBlock; ++p) {
            const int32_t px = PackLevels(Levels(acc[p]));
            std::memcpy(d + static_cast<size_t>(x + p) * ch, &px, ch);
        }
    }
    for (; x < r.width; ++x) {
        const auto at = static_cast<size_t>(x);
        __m256d a = _mm256_setzero_pd();
        const double* b = r.row + 4 * r.first[x];
        const double* w = r.weights + at * taps;
        for (size_t k = 0; k < taps; ++k) {
            a = _mm256_add_pd(
                a, _mm256_mul_pd(_mm256_broadcast_sd(w + k), _mm256_loadu_pd(b + 4 * k)));
        }
        const int32_t px = PackLevels(Levels(a));
        std::memcpy(d + at * ch, &px, ch);
    }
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
    const HorizontalRow r{row.data(), first.data(), axis.weights.data(),
                          axis.taps,  inter.width,  src.channels};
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
