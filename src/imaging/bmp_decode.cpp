/*
 * Decodes bitmap files into Bitmap pictures along two paths that share one set of helpers.
 * DecodeBmp parses the header, masks and palette from bytes in memory and checks the pairing of
 * bits and compression. It then either expands RLE indices through the palette or converts each
 * stored row: a byte-shuffle path for plain 24- and 32-bit layouts, and a per-pixel mask or
 * palette path otherwise. DecodeBmpFile reads only the file's start, streams large uncompressed
 * files in a fast layout with pread in bands straight into the picture, and hands every other file
 * to DecodeBmp. Both flip bottom-up rows and finally make an all-zero alpha channel opaque.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "imaging/bmp_codec.h"
#include "imaging/parallel_rows.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/unique_fd.h"

namespace quill {

namespace {

// Every parse failure goes through here, so each message carries the "Bitmap error: " prefix; the
// kind defaults to Corrupt, and only the format check in DecodeBmp passes another.
[[noreturn]] void Fail(const std::string& what, ErrorKind kind = ErrorKind::Corrupt) {
    throw QuillError("Bitmap error: " + what, kind);
}

// A bounds-checked little-endian read, so a header field past the end reports truncation instead
// of reading outside the view. The top byte is widened before its shift because a byte promoted to
// int and shifted left by 24 could overflow a signed int.
uint32_t U32(std::string_view b, size_t at) {
    if (at + 4 > b.size()) {
        Fail("file is truncated");
    }
    const auto* p = reinterpret_cast<const uint8_t*>(b.data()) + at;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The 16-bit counterpart of U32: bytes 0x34 0x12 give 0x1234.
uint16_t U16(std::string_view b, size_t at) {
    if (at + 2 > b.size()) {
        Fail("file is truncated");
    }
    const auto* p = reinterpret_cast<const uint8_t*>(b.data()) + at;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Compression codes as read from offset 30 of an info header; a core header has no such field, so
// it keeps kRgb.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

struct Header {
    // Both sizes are 64-bit so that a negated int32 height, even INT32_MIN, still fits.
    int64_t width = 0;
    int64_t height = 0;  // rows, always positive here
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRgb;
    // Offset of the pixel data from the start of the file, read at offset 10; ReadHeader rejects
    // it unless it lies inside the file.
    uint32_t dataOffset = 0;
    // These stay zero unless they are read from the header or filled by DefaultMasks; a zero alpha
    // mask means the picture has no alpha channel.
    std::array<uint32_t, 4> masks{};              // red, green, blue, alpha
    std::vector<std::array<uint8_t, 3>> palette;  // RGB
};

// One channel taken out of a pixel through a bit mask and scaled to 8 bits.
struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    // shift is the mask's lowest set bit and max is the mask moved down to bit 0: 0x03E0 gives
    // shift 5 and max 31.
    explicit MaskChannel(uint32_t m) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    uint8_t Read(uint32_t pixel) const {
        if (max == 0) {
            return 0;
        }
        // Scales the field to 0..255 with rounding, in 64 bits because a full 32-bit field times
        // 255 overflows 32 bits. With max 31, the value 16 gives (16*255+15)/31 = 132.
        return static_cast<uint8_t>((uint64_t{(pixel & mask) >> shift} * 255u + max / 2) / max);
    }
};

// Fills the first count mask slots from consecutive 32-bit words at `at`; the remaining slots keep
// their earlier values.
void ReadMasks(std::string_view b, size_t at, int count, Header& h) {
    for (int i = 0; i < count; ++i) {
        h.masks[static_cast<size_t>(i)] = U32(b, at + 4 * static_cast<size_t>(i));
    }
}

// The palette holds `used` entries (all 2^bits when 0), but never reaches into the pixel
// data: writers that declare no count often store only the colours they use.
void ReadPalette(std::string_view b, size_t at, uint32_t used, size_t entrySize, Header& h) {
    // Only depths of 8 bits or fewer have a palette; above that nothing is read and the palette
    // stays empty.
    if (h.bits > 8) {
        return;
    }
    const uint32_t full = 1u << h.bits;
    // A used count of 0, or one above 2^bits, means the full table: 256 entries for 8 bits.
    uint32_t count = used == 0 || used > full ? full : used;
    // When the pixel data starts after `at`, the count is capped by the bytes in between, so 1024
    // bytes of 4-byte entries allow 256. A data offset at or before `at` leaves the count
    // uncapped.
    if (h.dataOffset > at) {
        count = std::min<uint32_t>(count, static_cast<uint32_t>((h.dataOffset - at) / entrySize));
    }
    for (uint32_t i = 0; i < count; ++i) {
        const size_t e = at + i * entrySize;
        if (e + 3 > b.size()) {
            Fail("palette is truncated");
        }
        const auto* p = reinterpret_cast<const uint8_t*>(b.data()) + e;
        // File entries are blue, green, red; they are kept reversed, as RGB.
        h.palette.push_back({p[2], p[1], p[0]});
    }
}

Header ReadHeader(std::string_view b) {
    // 26 bytes is the file header plus a core header, the smallest form accepted.
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') {
        Fail("not a bitmap file");
    }
    Header h;
    h.dataOffset = U32(b, 10);
    const uint32_t infoSize = U32(b, 14);
    // A 12-byte core header holds 16-bit width, height and bit count, has no compression field,
    // and uses 3-byte palette entries with no count.
    if (infoSize == 12) {  // core header
        h.width = U16(b, 18);
        h.height = U16(b, 20);
        h.bits = U16(b, 24);
        ReadPalette(b, 26, 0, 3, h);
    } else if (infoSize >= 40 && infoSize <= 124) {
        // Width and height are signed 32-bit. A negative height marks a top-down picture and is
        // made positive: -480 gives 480 rows with topDown set.
        h.width = static_cast<int32_t>(U32(b, 18));
        const auto height = static_cast<int32_t>(U32(b, 22));
        h.topDown = height < 0;
        h.height = height < 0 ? -static_cast<int64_t>(height) : height;
        h.bits = U16(b, 28);
        h.compression = U32(b, 30);
        const uint32_t used = U32(b, 46);
        size_t after = 14 + infoSize;
        // A 40-byte header with bit fields stores its masks right after itself, which pushes the
        // palette start back by 12 or 16 bytes.
        if (infoSize == 40 && h.compression == kBitFields) {
            ReadMasks(b, after, 3, h);
            after += 12;
        } else if (infoSize == 40 && h.compression == kAlphaBitFields) {
            ReadMasks(b, after, 4, h);
            after += 16;
        } else if (infoSize >= 52) {
            ReadMasks(b, 54, infoSize >= 56 ? 4 : 3, h);
        }
        ReadPalette(b, after, used, 4, h);
    } else {
        Fail("unknown header size " + std::to_string(infoSize));
    }
    if (h.dataOffset >= b.size()) {
        Fail("pixel data lies outside the file");
    }
    return h;
}

// Accepts only the bit depths each compression can carry; any other compression code is
// unsupported.
bool ValidFormat(const Header& h) {
    switch (h.compression) {
        case kRgb:
            return h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 16 || h.bits == 24 ||
                   h.bits == 32;
        case kRle8:
            return h.bits == 8;
        case kRle4:
            return h.bits == 4;
        case kBitFields:
        case kAlphaBitFields:
            return h.bits == 16 || h.bits == 32;
        default:
            return false;
    }
}

// Palette indices for RLE pictures, bottom row first as stored; pixels the stream skips
// stay at index 0.
std::vector<uint8_t> DecodeRle(std::string_view data, const Header& h) {
    const auto w = static_cast<size_t>(h.width);
    const auto rows = static_cast<size_t>(h.height);
    std::vector<uint8_t> idx(w * rows, 0);
    const auto* p = reinterpret_cast<const uint8_t*>(data.data());
    const size_t n = data.size();
    size_t i = 0;
    size_t x = 0;
    size_t y = 0;
    // put writes only inside the picture but always advances x, so runs that overflow a row and
    // deltas that jump past it are clipped instead of failing.
    auto put = [&](uint8_t v) {
        if (x < w && y < rows) {
            idx[y * w + x] = v;
        }
        ++x;
    };
    // In RLE4 each byte holds two indices with the high nibble first, so a run alternates between
    // the two nibbles.
    const bool four = h.compression == kRle4;
    while (y < rows) {
        if (i + 2 > n) {
            Fail("RLE data is truncated");
        }
        // count > 0 repeats value count times; count 0 is an escape whose second byte selects end
        // of line (0), end of picture (1), delta (2), or a literal run of that many pixels.
        const uint8_t count = p[i];
        const uint8_t value = p[i + 1];
        i += 2;
        if (count > 0) {
            for (unsigned k = 0; k < count; ++k) {
                put(four ? static_cast<uint8_t>(k % 2 == 0 ? value >> 4 : value & 15) : value);
            }
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            // End of picture: rows not yet reached keep index 0.
            break;
        } else if (value == 2) {
            if (i + 2 > n) {
                Fail("RLE data is truncated");
            }
            // A delta moves right and down by the next two bytes without writing; moving past the
            // last row ends the loop.
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else {
            // RLE4 packs literal pixels two to a byte, so 5 pixels take 3 bytes.
            const size_t bytes = four ? (value + 1u) / 2u : value;
            if (i + bytes > n) {
                Fail("RLE data is truncated");
            }
            for (unsigned k = 0; k < value; ++k) {
                put(four ? static_cast<uint8_t>(k % 2 == 0 ? p[i + k / 2] >> 4 : p[i + k / 2] & 15)
                         : p[i + k]);
            }
            // Literal data is padded to an even byte count: 3 bytes consume 4.
            i += (bytes + 1) & ~size_t{1};
        }
    }
    return idx;
}

void PutIndex(const Header& h, uint8_t index, uint8_t* dst) {
    // The palette can hold fewer entries than the depth allows once capped by the data offset, so
    // an index beyond it fails the decode.
    if (index >= h.palette.size()) {
        Fail("colour index outside the palette");
    }
    std::memcpy(dst, h.palette[index].data(), 3);
}

// Every format but the plain layouts (24 bits never comes here).
void DecodeRow(const Header& h, const uint8_t* src, uint8_t* dst, int channels) {
    const auto w = static_cast<size_t>(h.width);
    const MaskChannel r(h.masks[0]), g(h.masks[1]), b(h.masks[2]), a(h.masks[3]);
    for (size_t x = 0; x < w; ++x, dst += channels) {
        switch (h.bits) {
            case 1:
                // 1-bit rows are packed most significant bit first, so pixel 0 is bit 7 of byte 0.
                PutIndex(h, static_cast<uint8_t>((src[x / 8] >> (7 - x % 8)) & 1), dst);
                break;
            case 4:
                PutIndex(h, static_cast<uint8_t>((src[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15), dst);
                break;
            case 8:
                PutIndex(h, src[x], dst);
                break;
            default: {
                // 16- and 32-bit pixels are read little-endian and split by the masks; with the
                // 16-bit defaults, 0x7FFF gives 255, 255, 255.
                const uint32_t px =
                    h.bits == 16 ? static_cast<uint32_t>(src[x * 2] | (src[x * 2 + 1] << 8))
                                 : src[x * 4] | (src[x * 4 + 1] << 8) | (src[x * 4 + 2] << 16) |
                                       (static_cast<uint32_t>(src[x * 4 + 3]) << 24);
                dst[0] = r.Read(px);
                dst[1] = g.Read(px);
                dst[2] = b.Read(px);
                // Alpha is written only for 4-channel pictures, which DecodeBmp makes only for 32
                // bits with an alpha mask.
                if (channels == 4) {
                    dst[3] = a.Read(px);
                }
            }
        }
    }
}

// The layouts nearly every bitmap uses, read as plain byte shuffles at memory speed rather
// than through the general per-pixel path.
enum class Layout {
    General,
    Bgr,   // 24 bits: blue, green, red
    Bgrx,  // 32 bits: blue, green, red, unused (what screen grabs write)
    Bgra,  // 32 bits: blue, green, red, alpha
};

Layout LayoutOf(const Header& h) {
    // Uncompressed 24-bit is always Bgr. 32-bit files qualify only with the standard 8-bit red,
    // green and blue masks, and then by their alpha mask: none gives Bgrx, the top byte gives
    // Bgra, and any other mask goes to the general path.
    if (h.compression == kRgb && h.bits == 24) {
        return Layout::Bgr;
    }
    if (h.bits != 32 || h.masks[0] != 0xFF0000 || h.masks[1] != 0x00FF00 ||
        h.masks[2] != 0x0000FF) {
        return Layout::General;
    }
    return h.masks[3] == 0             ? Layout::Bgrx
           : h.masks[3] == 0xFF000000u ? Layout::Bgra
                                       : Layout::General;
}

// __restrict tells the compiler that the file buffer and the picture row never overlap.
void DecodeBgrRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width) {
    for (size_t x = 0; x < width; ++x, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

// Drops the fourth byte, writing three output bytes for every four input bytes.
void DecodeBgrxRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width) {
    for (size_t x = 0; x < width; ++x, src += 4, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

// Swaps the first and third byte of every pixel, as whole words.
void DecodeBgraRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t width) {
    for (size_t x = 0; x < width; ++x, src += 4, dst += 4) {
        uint32_t v;
        std::memcpy(&v, src, 4);
        // Loaded as a little-endian word, B,G,R,A reads 0xAARRGGBB; keeping the G and A bytes and
        // exchanging the other two gives 0xAABBGGRR, stored back as R,G,B,A.
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        std::memcpy(dst, &v, 4);
    }
}

void DefaultMasks(Header& h) {
    // Bit-field files keep the masks read from the header. Otherwise 16 bits is 5-5-5 with the top
    // bit unused, and 32 bits is 8-8-8 while keeping any alpha mask a longer header supplied.
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        return;
    }
    if (h.bits == 16) {
        h.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (h.bits == 32) {
        h.masks = {0xFF0000, 0x00FF00, 0x0000FF, h.masks[3]};
    }
}

// One row of a picture in one of the layouts decoded without the general path.
void DecodeDirectRow(Layout layout, const uint8_t* src, uint8_t* dst, size_t width) {
    switch (layout) {
        case Layout::Bgr:
            DecodeBgrRow(src, dst, width);
            break;
        case Layout::Bgrx:
            DecodeBgrxRow(src, dst, width);
            break;
        case Layout::Bgra:
            DecodeBgraRow(src, dst, width);
            break;
        // General never reaches here; both callers send it to DecodeRow or fall back first.
        case Layout::General:
            break;
    }
}

size_t StrideOf(const Header& h) {
    // Rows are padded to whole 32-bit words: three 24-bit pixels are 72 bits, (72+31)/32 = 3
    // words, 12 bytes.
    return ((static_cast<size_t>(h.width) * static_cast<size_t>(h.bits) + 31) / 32) * 4;
}

// A 32-bit picture whose alpha is zero everywhere was written without alpha in mind.
void DropEmptyAlpha(Bitmap& picture) {
    if (!picture.HasAlpha()) {
        return;
    }
    // Any nonzero alpha keeps the channel as stored; only when every pixel's alpha is zero is each
    // one set to 255.
    const size_t count = picture.pixels.size() / 4;
    for (size_t i = 0; i < count; ++i) {
        if (picture.pixels[i * 4 + 3] != 0) {
            return;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        picture.pixels[i * 4 + 3] = 255;
    }
}

}  // namespace

Bitmap DecodeBmp(std::string_view bytes) {
    Header h = ReadHeader(bytes);
    if (!ValidFormat(h)) {
        Fail("unsupported format (" + std::to_string(h.bits) + " bits, compression " +
                 std::to_string(h.compression) + ")",
             ErrorKind::Unsupported);
    }
    // A paletted file whose data offset leaves no room for even one entry ends here.
    if (h.bits <= 8 && h.palette.empty()) {
        Fail("palette is missing");
    }
    // The masks must be defaulted before alpha is decided: a 32-bit file without an alpha mask
    // gives a 3-channel picture.
    DefaultMasks(h);
    const bool alpha = h.bits == 32 && h.masks[3] != 0;
    // The size is checked before the picture is allocated, using the channel count that picture
    // will have.
    CheckPictureSize(h.width, h.height, alpha ? 4 : 3);
    Bitmap picture = MakeBitmapForOverwrite(static_cast<int>(h.width), static_cast<int>(h.height),
                                            alpha ? 4 : 3);
    // The substring is in range because ReadHeader required dataOffset < size.
    const std::string_view data = bytes.substr(h.dataOffset);

    // RLE is only valid at 4 and 8 bits, so these pictures never have alpha and each pixel takes 3
    // bytes; stored row y goes to picture row height-1-y unless the picture is top-down.
    if (h.compression == kRle4 || h.compression == kRle8) {
        const std::vector<uint8_t> idx = DecodeRle(data, h);
        for (int y = 0; y < picture.height; ++y) {
            const int row = h.topDown ? y : picture.height - 1 - y;
            for (int x = 0; x < picture.width; ++x) {
                PutIndex(h,
                         idx[static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                             static_cast<size_t>(x)],
                         picture.Row(row) + static_cast<size_t>(x) * 3);
            }
        }
        return picture;
    }
    const size_t stride = StrideOf(h);
    // Dividing instead of multiplying avoids overflow: 1000 bytes at a 12-byte stride hold 83 full
    // rows, so a height of 84 fails.
    if (data.size() / stride < static_cast<size_t>(h.height)) {
        Fail("pixel data is truncated");
    }
    const auto* pixels = reinterpret_cast<const uint8_t*>(data.data());
    const Layout layout = LayoutOf(h);
    const auto width = static_cast<size_t>(picture.width);
    // The general path, which can throw from PutIndex, gets the whole height as one band; the fast
    // layouts, which never throw, run in bands of 64 rows.
    ForEachBand(picture.height, layout == Layout::General ? picture.height : 64,
                [&](int begin, int end) {
                    for (int y = begin; y < end; ++y) {
                        // The first stored row of a bottom-up file is the bottom of the picture.
                        const int row = h.topDown ? y : picture.height - 1 - y;
                        const uint8_t* src = pixels + static_cast<size_t>(y) * stride;
                        uint8_t* dst = picture.Row(row);
                        if (layout == Layout::General) {
                            DecodeRow(h, src, dst, picture.channels);
                        } else {
                            DecodeDirectRow(layout, src, dst, width);
                        }
                    }
                });
    DropEmptyAlpha(picture);
    return picture;
}

namespace {

// Reads up to `size` bytes at `offset`, fewer only at the end of the file; -errno when the
// file cannot be read.
int64_t ReadAt(int fd, uint8_t* out, size_t size, uint64_t offset) {
    size_t done = 0;
    while (done < size) {
        // pread leaves the shared file offset alone, so bands can read the same descriptor at the
        // same time.
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -errno;
        }
        // Zero means end of file; the caller sees the short count.
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

// Files below this size are read whole: the saving would not pay for the second path.
constexpr uint64_t kStreamFrom = uint64_t{1} << 20;
// The header, masks and palette of every common file lie in this much of its start.
constexpr size_t kHeadBytes = size_t{64} << 10;
// Rows go through a buffer of about this size, which stays in the cache and is reused.
constexpr size_t kRowBufferBytes = size_t{96} << 10;

}  // namespace

Bitmap DecodeBmpFile(const std::string& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        throw FileError(path, errno);
    }
    const int fd = file.get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throw FileError(path, errno);
    }
    // Reopens the file by path and decodes it from memory; this is the fallback for everything the
    // streaming path does not take.
    const auto whole = [&] { return DecodeBmp(FileContents(path).bytes()); };
    // Non-regular files have no size to trust, and files under 1 MiB are read whole.
    if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) < kStreamFrom) {
        return whole();
    }
    const auto fileSize = static_cast<uint64_t>(info.st_size);
    std::string head(kHeadBytes, '\0');
    // Reads at most 64 KiB; since the file holds at least 1 MiB, a shorter head only happens if
    // the file shrank.
    const int64_t headRead = ReadAt(fd, reinterpret_cast<uint8_t*>(head.data()), head.size(), 0);
    if (headRead < 0) {
        throw FileError(path, static_cast<int>(-headRead));
    }
    head.resize(static_cast<size_t>(headRead));
    // Anything but an uncompressed 24- or 32-bit picture whose header lies in `head` takes
    // the whole-file path, which also gives every error exactly as for bytes in memory.
    Header h;
    try {
        // Any header error, including one caused by a header reaching past `head`, falls back so
        // the error comes from the full decode.
        h = ReadHeader(head);
    } catch (const QuillError&) {
        return whole();
    }
    if (!ValidFormat(h) || h.compression == kRle4 || h.compression == kRle8) {
        return whole();
    }
    DefaultMasks(h);
    const Layout layout = LayoutOf(h);
    // Only Bgr, Bgrx and Bgra pictures stream; they need no palette and no per-pixel masks.
    if (layout == Layout::General) {
        return whole();
    }
    const bool alpha = h.bits == 32 && h.masks[3] != 0;
    CheckPictureSize(h.width, h.height, alpha ? 4 : 3);
    const size_t stride = StrideOf(h);
    // dataOffset is below the head's size and so below fileSize, so this subtraction cannot wrap;
    // the rows are checked by division, as in DecodeBmp.
    if ((fileSize - h.dataOffset) / stride < static_cast<uint64_t>(h.height)) {
        Fail("pixel data is truncated");
    }
    Bitmap picture = MakeBitmapForOverwrite(static_cast<int>(h.width), static_cast<int>(h.height),
                                            alpha ? 4 : 3);
    const auto width = static_cast<size_t>(picture.width);
    // Rows per pread: 96 KiB divided by the stride, at least 1. A 4000-pixel 24-bit row has stride
    // 12000, which gives 8 rows.
    const int rowsAtOnce = static_cast<int>(std::max<size_t>(1, kRowBufferBytes / stride));
    // The flags carry failures out of the bands. Each band checks shrank and readError between
    // reads so that the others stop early, and all three become exceptions after every band has
    // ended.
    std::atomic<bool> shrank{false};
    std::atomic<int> readError{0};
    std::atomic<bool> outOfMemory{false};
    ForEachBand(picture.height, 64, [&](int begin, int end) {
        // The bands run on threads of their own, where nothing may be thrown.
        std::vector<uint8_t> rows;
        try {
            rows.resize(stride * static_cast<size_t>(std::min(rowsAtOnce, end - begin)));
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
            return;
        }
        for (int y0 = begin; y0 < end && !shrank && readError == 0; y0 += rowsAtOnce) {
            const int y1 = std::min(end, y0 + rowsAtOnce);
            const size_t want = stride * static_cast<size_t>(y1 - y0);
            const int64_t got =
                ReadAt(fd, rows.data(), want, h.dataOffset + stride * static_cast<uint64_t>(y0));
            if (got < 0) {
                readError = static_cast<int>(-got);
                return;
            }
            // A short read means the file got shorter after fstat, since the data size was already
            // checked against the old size.
            if (static_cast<size_t>(got) < want) {
                shrank = true;  // cut short while it was read
                return;
            }
            for (int y = y0; y < y1; ++y) {
                const int row = h.topDown ? y : picture.height - 1 - y;
                DecodeDirectRow(layout, rows.data() + stride * static_cast<size_t>(y - y0),
                                picture.Row(row), width);
            }
        }
    });
    // When bands fail in different ways, running out of memory is reported before a read error,
    // and a read error before truncation.
    if (outOfMemory) {
        throw QuillError("Bitmap error: out of memory", ErrorKind::OutOfMemory);
    }
    if (readError != 0) {
        throw FileError(path, readError);
    }
    if (shrank) {
        Fail("pixel data is truncated");
    }
    DropEmptyAlpha(picture);
    return picture;
}

}  // namespace quill
