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

inline int Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int ab = pa <= pb ? a : b;
    const int abDist = pa <= pb ? pa : pb;
    return abDist <= pc ? ab : c;
}

inline uint32_t Magnitude(int filtered) {
    const int v = static_cast<int8_t>(static_cast<uint8_t>(filtered));
    return static_cast<uint32_t>(v < 0 ? -v : v);
}

// The filter whose output has the smallest sum of absolute values (as signed bytes).
// One branch-free pass over the row, so the compiler can vectorise it.
int ChooseFilter(const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp) {
    uint32_t none = 0;
    uint32_t sub = 0;
    uint32_t up = 0;
    uint32_t avg = 0;
    uint32_t paeth = 0;
    for (size_t i = 0; i < n; ++i) {
        const int x = cur[i];
        const int a = i >= bpp ? cur[i - bpp] : 0;
        const int b = prev[i];
        const int c = i >= bpp ? prev[i - bpp] : 0;
        none += Magnitude(x);
        sub += Magnitude(x - a);
        up += Magnitude(x - b);
        avg += Magnitude(x - ((a + b) >> 1));
        paeth += Magnitude(x - Paeth(a, b, c));
    }
    const uint32_t costs[5] = {none, sub, up, avg, paeth};
    int best = 0;
    for (int f = 1; f < 5; ++f) {
        if (costs[f] < costs[best]) {
            best = f;
        }
    }
    return best;
}

void ApplyFilter(int filter, const uint8_t* cur, const uint8_t* prev, size_t n, size_t bpp,
                 uint8_t* out) {
    for (size_t i = 0; i < n; ++i) {
        const int x = cur[i];
        const int a = i >= bpp ? cur[i - bpp] : 0;
        const int b = prev[i];
        const int c = i >= bpp ? prev[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) >> 1;
                break;
            case 4:
                predicted = Paeth(a, b, c);
                break;
            default:
                break;
        }
        out[i] = static_cast<uint8_t>(x - predicted);
    }
}

// The filtered scanlines, each led by its filter byte.
// Left uninitialised: every byte is written, and zeroing megabytes first costs real time.
std::unique_ptr<uint8_t[]> FilterPicture(const Bitmap& picture) {
    const size_t n = picture.Stride();
    const auto bpp = static_cast<size_t>(picture.channels);
    std::unique_ptr<uint8_t[]> out(new uint8_t[(n + 1) * static_cast<size_t>(picture.height)]);
    const std::vector<uint8_t> zeros(n, 0);
    ForEachBand(picture.height, 128, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const uint8_t* cur = picture.Row(y);
            const uint8_t* prev = y == 0 ? zeros.data() : picture.Row(y - 1);
            const int best = ChooseFilter(cur, prev, n, bpp);
            uint8_t* dst = out.get() + static_cast<size_t>(y) * (n + 1);
            dst[0] = static_cast<uint8_t>(best);
            ApplyFilter(best, cur, prev, n, bpp, dst + 1);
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
    const std::unique_ptr<uint8_t[]> raw = FilterPicture(picture);
    const size_t rawSize = (picture.Stride() + 1) * static_cast<size_t>(picture.height);

    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(kDeflateLevel));
    if (!compressor) {
        throw QuillError("PNG error: out of memory");
    }
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rawSize);
    std::unique_ptr<uint8_t[]> idat(new uint8_t[bound]);
    const size_t packed =
        libdeflate_zlib_compress(compressor.get(), raw.get(), rawSize, idat.get(), bound);
    if (packed == 0) {
        throw QuillError("PNG error: compression failed");
    }

    std::string out;
    out.reserve(packed + packed / 1024 * 12 + 64);
    out.append("\x89PNG\r\n\x1a\n", 8);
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
        PutChunk(out, "IDAT", idat.get() + at, std::min(kIdatChunk, packed - at));
    }
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace quill
