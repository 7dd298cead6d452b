#include <libdeflate.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/parallel_rows.h"
#include "imaging/png_codec.h"
#include "support/errors.h"

namespace quill {

namespace {

// Level 5 of libdeflate compresses screenshots as tightly as zlib's default level and
// several times faster.
constexpr int kDeflateLevel = 5;

void PutU32(std::string& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
    out.append(b, 4);
}

void PutChunk(std::string& out, const char* type, const uint8_t* data, size_t size) {
    PutU32(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.append(type, 4);
    if (size > 0) {
        out.append(reinterpret_cast<const char*>(data), size);
    }
    PutU32(out, static_cast<uint32_t>(libdeflate_crc32(0, out.data() + typeAt, size + 4)));
}

inline uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    const int ab = pa <= pb ? a : b;
    const int abDist = pa <= pb ? pa : pb;
    return static_cast<uint8_t>(abDist <= pc ? ab : c);
}

inline uint32_t Cost(const uint8_t* row, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const int v = static_cast<int8_t>(row[i]);
        sum += static_cast<uint32_t>(v < 0 ? -v : v);
    }
    return sum;
}

// Writes the five filtered forms of `cur` into `candidates` and returns the cheapest one.
int FilterRow(const uint8_t* cur, const uint8_t* prev, size_t n, int bpp,
              std::array<uint8_t*, 5>& candidates) {
    const size_t b = static_cast<size_t>(bpp);
    uint8_t* none = candidates[0];
    uint8_t* sub = candidates[1];
    uint8_t* up = candidates[2];
    uint8_t* avg = candidates[3];
    uint8_t* paeth = candidates[4];
    std::memcpy(none, cur, n);
    for (size_t i = 0; i < b; ++i) {
        sub[i] = cur[i];
        up[i] = static_cast<uint8_t>(cur[i] - prev[i]);
        avg[i] = static_cast<uint8_t>(cur[i] - (prev[i] >> 1));
        paeth[i] = static_cast<uint8_t>(cur[i] - prev[i]);
    }
    for (size_t i = b; i < n; ++i) {
        sub[i] = static_cast<uint8_t>(cur[i] - cur[i - b]);
        up[i] = static_cast<uint8_t>(cur[i] - prev[i]);
        avg[i] = static_cast<uint8_t>(cur[i] - ((cur[i - b] + prev[i]) >> 1));
        paeth[i] = static_cast<uint8_t>(cur[i] - Paeth(cur[i - b], prev[i], prev[i - b]));
    }
    int best = 0;
    uint32_t bestCost = Cost(none, n);
    for (int f = 1; f < 5; ++f) {
        const uint32_t c = Cost(candidates[static_cast<size_t>(f)], n);
        if (c < bestCost) {
            bestCost = c;
            best = f;
        }
    }
    return best;
}

// The filtered scanlines, each led by its filter byte.
std::vector<uint8_t> FilterPicture(const Bitmap& picture) {
    const size_t n = picture.Stride();
    std::vector<uint8_t> out((n + 1) * static_cast<size_t>(picture.height));
    ForEachBand(picture.height, 256, [&](int begin, int end) {
        std::vector<uint8_t> scratch(n * 5);
        const std::vector<uint8_t> zeros(n, 0);
        std::array<uint8_t*, 5> candidates{};
        for (size_t f = 0; f < 5; ++f) {
            candidates[f] = scratch.data() + f * n;
        }
        for (int y = begin; y < end; ++y) {
            const uint8_t* prev = y == 0 ? zeros.data() : picture.Row(y - 1);
            const int best = FilterRow(picture.Row(y), prev, n, picture.channels, candidates);
            uint8_t* dst = out.data() + static_cast<size_t>(y) * (n + 1);
            dst[0] = static_cast<uint8_t>(best);
            std::memcpy(dst + 1, candidates[static_cast<size_t>(best)], n);
        }
    });
    return out;
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

std::string EncodePng(const Bitmap& picture) {
    CheckPictureSize(picture.width, picture.height, picture.channels);
    if (picture.channels != 3 && picture.channels != 4) {
        throw QuillError("PNG error: unsupported channel count");
    }
    const std::vector<uint8_t> raw = FilterPicture(picture);

    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kDeflateLevel));
    if (!compressor) {
        throw QuillError("PNG error: out of memory");
    }
    std::vector<uint8_t> idat(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
    const size_t packed = libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(),
                                                   idat.data(), idat.size());
    if (packed == 0) {
        throw QuillError("PNG error: compression failed");
    }

    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::array<uint8_t, 13> ihdr{};
    const auto w = static_cast<uint32_t>(picture.width);
    const auto h = static_cast<uint32_t>(picture.height);
    for (int i = 0; i < 4; ++i) {
        ihdr[static_cast<size_t>(i)] = static_cast<uint8_t>(w >> (24 - 8 * i));
        ihdr[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    ihdr[8] = 8;
    ihdr[9] = picture.HasAlpha() ? 6 : 2;
    PutChunk(out, "IHDR", ihdr.data(), ihdr.size());
    // Several IDAT chunks keep each one well below the 2^31 length limit.
    constexpr size_t kIdatChunk = size_t{1} << 20;
    for (size_t at = 0; at < packed; at += kIdatChunk) {
        PutChunk(out, "IDAT", idat.data() + at, std::min(kIdatChunk, packed - at));
    }
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace quill
