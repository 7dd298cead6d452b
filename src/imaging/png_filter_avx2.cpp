// PNG row filtering with AVX2, chosen at run time: 32 bytes at a time, the same choice and
// the same bytes as FilterRowPortable. Only functions with the target attribute use the
// instructions.
#include <immintrin.h>

#include <cstdlib>

#include "imaging/png_filter.h"

// The target attribute lets only these functions use AVX2 while the rest of the file stays at the
// baseline instruction set. They may run only where PngFilterAvx2Available() is true.
#define QUILL_AVX2 __attribute__((target("avx2")))

namespace quill::detail {

namespace {

inline int PaethScalar(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int ab = pa <= pb ? a : b;
    return (pa <= pb ? pa : pb) <= pc ? ab : c;
}

// Scalar prediction for byte i, used for the first pixel, where a and c are zero, and for a tail
// shorter than 32 bytes.
inline int Predict(int filter, const uint8_t* cur, const uint8_t* prev, size_t i, size_t bpp) {
    const int a = i >= bpp ? cur[i - bpp] : 0;
    const int b = prev[i];
    const int c = i >= bpp ? prev[i - bpp] : 0;
    switch (filter) {
        case 1:
            return a;
        case 2:
            return b;
        case 3:
            return (a + b) >> 1;
        case 4:
            return PaethScalar(a, b, c);
        default:
            return 0;
    }
}

// Uses the same signed-byte magnitude as the portable filter, so scalar and vector sums agree: 240
// costs 16.
inline uint64_t Magnitude(int filtered) {
    const int v = static_cast<int8_t>(static_cast<uint8_t>(filtered));
    return static_cast<uint64_t>(v < 0 ? -v : v);
}

void AddScalarCosts(const uint8_t* cur, const uint8_t* prev, size_t i, size_t bpp,
                    uint64_t* costs) {
    for (int f = 0; f < 5; ++f) {
        costs[f] += Magnitude(cur[i] - Predict(f, cur, prev, i, bpp));
    }
}

// Paeth on sixteen 16-bit lanes.
QUILL_AVX2 inline __m256i Paeth16(__m256i a, __m256i b, __m256i c) {
    // pc is |(b-c)+(a-c)|, which is |a+b-2c|. The 16-bit lanes keep these differences, which go
    // down to -510, from wrapping.
    const __m256i bc = _mm256_sub_epi16(b, c);
    const __m256i ac = _mm256_sub_epi16(a, c);
    const __m256i pa = _mm256_abs_epi16(bc);
    const __m256i pb = _mm256_abs_epi16(ac);
    const __m256i pc = _mm256_abs_epi16(_mm256_add_epi16(bc, ac));
    // cmpgt sets both bytes of a lane, so the byte blend moves whole 16-bit values. b is taken
    // only when pa > pb, keeping the scalar tie order a, b, c.
    const __m256i ab = _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi16(pa, pb));
    const __m256i abDist = _mm256_min_epi16(pa, pb);
    return _mm256_blendv_epi8(ab, c, _mm256_cmpgt_epi16(abDist, pc));
}

QUILL_AVX2 inline __m256i Widen(__m128i v) {
    return _mm256_cvtepu8_epi16(v);
}

QUILL_AVX2 inline __m256i Paeth8(__m256i a, __m256i b, __m256i c) {
    const __m256i lo = Paeth16(Widen(_mm256_castsi256_si128(a)), Widen(_mm256_castsi256_si128(b)),
                               Widen(_mm256_castsi256_si128(c)));
    const __m256i hi =
        Paeth16(Widen(_mm256_extracti128_si256(a, 1)), Widen(_mm256_extracti128_si256(b, 1)),
                Widen(_mm256_extracti128_si256(c, 1)));
    // packus packs within each 128-bit half, leaving the 64-bit blocks as low-of-lo, low-of-hi,
    // high-of-lo, high-of-hi. 0xD8 reorders them 0, 2, 1, 3 so the 32 bytes return in row order.
    // The values are 0 to 255, so the pack never saturates.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
}

QUILL_AVX2 inline __m256i Average8(__m256i a, __m256i b) {
    // avg_epu8 rounds up, computing (a+b+1)>>1. Subtracting the low bit of a^b, which is set when
    // a+b is odd, gives the floor PNG needs: a=3, b=6 gives 5-1=4.
    const __m256i roundedUp = _mm256_avg_epu8(a, b);
    return _mm256_sub_epi8(roundedUp,
                           _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1)));
}

QUILL_AVX2 inline __m256i Load(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Sum of the magnitudes of 32 filtered bytes, in four 64-bit lanes.
QUILL_AVX2 inline __m256i Cost(__m256i x, __m256i predicted) {
    // abs_epi8 of -128 gives the byte 0x80, which sad_epu8 reads as 128, matching the scalar
    // magnitude. Summing against zero adds each group of 8 bytes into one 64-bit lane.
    return _mm256_sad_epu8(_mm256_abs_epi8(_mm256_sub_epi8(x, predicted)), _mm256_setzero_si256());
}

QUILL_AVX2 uint64_t LaneSum(__m256i v) {
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

QUILL_AVX2 int ChooseFilter(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp) {
    uint64_t costs[5] = {0, 0, 0, 0, 0};
    size_t i = 0;
    // The first bpp bytes take the scalar path, so the vector loop, starting at bpp, can load
    // cur+i-bpp and prev+i-bpp without reading before the row.
    for (; i < bpp && i < n; ++i) {
        AddScalarCosts(cur, prev, i, bpp, costs);
    }
    __m256i sums[5];
    for (__m256i& s : sums) {
        s = _mm256_setzero_si256();
    }
    // Each block needs i+32 <= n, so no load passes the row's end. A row shorter than 32+bpp bytes
    // is costed entirely by scalar code.
    for (; i + 32 <= n; i += 32) {
        const __m256i x = Load(cur + i);
        const __m256i a = Load(cur + i - bpp);
        const __m256i b = Load(prev + i);
        const __m256i c = Load(prev + i - bpp);
        sums[0] = _mm256_add_epi64(sums[0], Cost(x, _mm256_setzero_si256()));
        sums[1] = _mm256_add_epi64(sums[1], Cost(x, a));
        sums[2] = _mm256_add_epi64(sums[2], Cost(x, b));
        sums[3] = _mm256_add_epi64(sums[3], Cost(x, Average8(a, b)));
        sums[4] = _mm256_add_epi64(sums[4], Cost(x, Paeth8(a, b, c)));
    }
    for (; i < n; ++i) {
        AddScalarCosts(cur, prev, i, bpp, costs);
    }
    int best = 0;
    // Starting at 0 only compares costs[0] with itself. Strict < keeps ties on the lower filter as
    // in the portable code, and costs[best] is already complete whenever it is compared.
    for (int f = 0; f < 5; ++f) {
        costs[f] += LaneSum(sums[f]);
        if (costs[f] < costs[best]) {
            best = f;
        }
    }
    return best;
}

QUILL_AVX2 __m256i Predict8(int filter, const uint8_t* cur, const uint8_t* prev, size_t i,
                            size_t bpp) {
    switch (filter) {
        case 1:
            return Load(cur + i - bpp);
        case 2:
            return Load(prev + i);
        case 3:
            return Average8(Load(cur + i - bpp), Load(prev + i));
        case 4:
            return Paeth8(Load(cur + i - bpp), Load(prev + i), Load(prev + i - bpp));
        default:
            return _mm256_setzero_si256();
    }
}

}  // namespace

bool PngFilterAvx2Available() {
    return __builtin_cpu_supports("avx2");
}

QUILL_AVX2 void FilterRowAvx2(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp,
                              uint8_t* out) {
    const int filter = ChooseFilter(cur, prev, n, bpp);
    out[0] = static_cast<uint8_t>(filter);
    uint8_t* d = out + 1;
    size_t i = 0;
    for (; i < bpp && i < n; ++i) {
        d[i] = static_cast<uint8_t>(cur[i] - Predict(filter, cur, prev, i, bpp));
    }
    // Sub, Average and Paeth read the unfiltered bytes in cur, not the output in d, so a block
    // does not depend on bytes just written and 32 can be filtered at once.
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_sub_epi8(Load(cur + i), Predict8(filter, cur, prev, i, bpp));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), v);
    }
    for (; i < n; ++i) {
        d[i] = static_cast<uint8_t>(cur[i] - Predict(filter, cur, prev, i, bpp));
    }
}

}  // namespace quill::detail
