#include <libdeflate.h>

#include <array>
#include <cstring>
#include <vector>

#include "imaging/png_codec.h"
#include "imaging/png_deflate.h"
#include "support/errors.h"

namespace quill {

namespace {

// Level 6 of libdeflate is the lowest that stays below zlib's default level on screenshots
// that mix windows and a photo (level 5 is 0.3 % larger there); drawn-only and photo-only
// pieces are coded differently (see CompressScanlines).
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

// The file, or nothing once its compressed data passes `stopAbove` bytes.
std::optional<std::string> Encode(const Bitmap& picture, size_t stopAbove) {
    CheckPictureSize(picture.width, picture.height, picture.channels);
    if (picture.channels != 3 && picture.channels != 4) {
        throw QuillError("PNG error: unsupported channel count");
    }
    const std::optional<std::vector<uint8_t>> compressed = detail::CompressScanlinesWithin(
        picture, kDeflateLevel, detail::DeflatePartsFor(picture), stopAbove);
    if (!compressed) {
        return std::nullopt;
    }
    const std::vector<uint8_t>& idat = *compressed;
    const size_t packed = idat.size();

    std::string out;
    out.reserve(packed + packed / 1024 * 12 + 64);
    out.append("\x89PNG\r\n\x1a\n", 8);
    std::array<uint8_t, 13> ihdr{};
    const auto w = static_cast<uint32_t>(picture.width);
    const auto h = static_cast<uint32_t>(picture.height);
    for (int i = 0; i < 4; ++i) {
        ihdr[static_cast<size_t>(i)] = static_cast<uint8_t>(w >> (24 - 8 * i));
        ihdr[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(h >> (24 - 8 * i));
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

}  // namespace

std::string EncodePng(const Bitmap& picture) {
    return *Encode(picture, SIZE_MAX);
}

std::optional<std::string> EncodePngWithin(const Bitmap& picture, int64_t maxBytes) {
    if (maxBytes < 0) {
        return std::nullopt;
    }
    // The file is longer than its compressed data, so passing it already settles it.
    std::optional<std::string> png = Encode(picture, static_cast<size_t>(maxBytes));
    if (png && png->size() > static_cast<uint64_t>(maxBytes)) {
        return std::nullopt;
    }
    return png;
}

}  // namespace quill
