#include <libdeflate.h>

#include <array>
#include <cstring>
#include <memory>

#include "imaging/parallel_rows.h"
#include "imaging/png_codec.h"
#include "imaging/png_filter.h"
#include "support/errors.h"

namespace quill {

namespace {

// Level 6 of libdeflate is the lowest that matches zlib's default level on screenshots of
// user interfaces (level 5 is 3 % larger there), and it is still several times faster.
constexpr int kDeflateLevel = 6;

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

// The filtered scanlines, each led by its filter byte.
// Left uninitialised: every byte is written, and zeroing megabytes first costs real time.
std::unique_ptr<uint8_t[]> FilterPicture(const Bitmap& picture) {
    const size_t n = picture.Stride();
    const auto bpp = static_cast<size_t>(picture.channels);
    std::unique_ptr<uint8_t[]> out(new uint8_t[(n + 1) * static_cast<size_t>(picture.height)]);
    const std::vector<uint8_t> zeros(n, 0);
    const detail::FilterRowFn filterRow = detail::FastestFilterRow();
    ForEachBand(picture.height, 128, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const uint8_t* cur = picture.Row(y);
            const uint8_t* prev = y == 0 ? zeros.data() : picture.Row(y - 1);
            filterRow(cur, prev, n, bpp, out.get() + static_cast<size_t>(y) * (n + 1));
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
