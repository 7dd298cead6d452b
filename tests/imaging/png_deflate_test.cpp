#include <gtest/gtest.h>
#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/deflate_splice.h"
#include "imaging/png_codec.h"
#include "imaging/png_deflate.h"
#include "support/errors.h"
#include "test_pictures.h"

namespace quill {
namespace {

using Bytes = std::vector<uint8_t>;

// Raw deflate (windowBits < 0) or zlib data inflated by zlib; fails the test when the data
// does not end exactly at the end of the stream.
Bytes Inflate(const Bytes& in, int windowBits, size_t expectedSize) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, windowBits), Z_OK);
    Bytes out(expectedSize + 16);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "bytes left after the end of the stream";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

Bytes RawDeflate(const uint8_t* data, size_t size, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_deflate_compress_bound(c, size));
    out.resize(libdeflate_deflate_compress(c, data, size, out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// Text-like data with repeats (dynamic Huffman blocks), pure noise (stored blocks) or a
// handful of bytes (a fixed-code block), so the splice sees every block type.
Bytes SampleData(std::mt19937& rng, size_t size, int kind) {
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) {
        if (kind == 0) {
            data[i] = static_cast<uint8_t>(rng());
        } else if (i >= 40 && rng() % 3 != 0) {
            data[i] = data[i - 1 - rng() % 40];
        } else {
            data[i] = static_cast<uint8_t>('a' + rng() % 6);
        }
    }
    return data;
}

TEST(DeflateSplice, SplicedPiecesInflateAsOneStream) {
    std::mt19937 rng(7);
    std::set<size_t> growths;  // 0: ended on a byte; 4 or 5: an empty stored block was added
    for (int round = 0; round < 60; ++round) {
        const int pieces = 2 + round % 3;
        const int level = 1 + round % 12;
        Bytes whole;
        Bytes spliced;
        for (int p = 0; p < pieces; ++p) {
            const size_t size = round % 5 == 0 ? 1 + rng() % 16 : 1 + rng() % 200000;
            const Bytes data = SampleData(rng, size, static_cast<int>(rng() % 3));
            Bytes piece = RawDeflate(data.data(), data.size(), level);
            if (p + 1 < pieces) {
                const size_t before = piece.size();
                detail::MakeDeflateNonFinal(piece);
                growths.insert(piece.size() - before);
            }
            whole.insert(whole.end(), data.begin(), data.end());
            spliced.insert(spliced.end(), piece.begin(), piece.end());
        }
        EXPECT_EQ(Inflate(spliced, -15, whole.size()), whole) << "round " << round;
    }
    EXPECT_EQ(growths, (std::set<size_t>{0, 4, 5}))
        << "the pieces should end at every kind of bit offset";
}

TEST(DeflateSplice, RejectsDataThatIsNotDeflate) {
    std::mt19937 rng(3);
    const Bytes data = SampleData(rng, 50000, 1);
    const Bytes good = RawDeflate(data.data(), data.size(), 6);
    for (Bytes bad :
         {Bytes{}, Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
          Bytes{0x07, 0x00, 0x00}}) {
        EXPECT_THROW(detail::MakeDeflateNonFinal(bad), QuillError);
    }
}

// A picture with smooth stretches and noisy stretches, so that the pieces hold different
// block types and end at various bit offsets.
Bitmap MixedPicture(int width, int height, int channels, uint32_t seed) {
    Bitmap picture = testing::GradientPicture(width, height, channels);
    const Bitmap noise = testing::NoisePicture(width, height, seed, channels);
    for (int y = 0; y < height; ++y) {
        if ((y / 5 + static_cast<int>(seed)) % 3 == 0) {
            std::copy_n(noise.Row(y), picture.Stride(), picture.Row(y));
        }
    }
    return picture;
}

// Noise above (coded without back-references) and a gradient below (coded by libdeflate), so
// that pieces of both kinds meet at the seams.
Bitmap HalfNoisePicture(int width, int height, int channels) {
    Bitmap picture = testing::GradientPicture(width, height, channels);
    const Bitmap noise = testing::NoisePicture(width, height, 11, channels);
    std::copy_n(noise.pixels.begin(), picture.Stride() * static_cast<size_t>(height / 2),
                picture.pixels.begin());
    return picture;
}

TEST(PngDeflate, PartsGiveTheSameScanlinesAsOnePiece) {
    for (int channels : {3, 4}) {
        for (const auto& [w, h, kind] : {std::tuple{1, 1, 0},
                                         {3, 2, 0},
                                         {57, 7, 0},
                                         {301, 67, 0},
                                         {640, 131, 0},
                                         {200, 45, 1},
                                         {333, 100, 1},
                                         {64, 64, 2}}) {
            const Bitmap picture = kind == 0
                                       ? MixedPicture(w, h, channels, static_cast<uint32_t>(w + h))
                                   : kind == 1 ? HalfNoisePicture(w, h, channels)
                                               : testing::NoisePicture(w, h, 5, channels);
            const size_t rawSize = (picture.Stride() + 1) * static_cast<size_t>(h);
            const Bytes single = Inflate(detail::CompressScanlines(picture, 6, 1), 15, rawSize);
            ASSERT_EQ(single.size(), rawSize);
            for (int parts : {2, 3, 5, 8}) {
                for (int level : {1, 7, 9}) {
                    const Bytes stream = detail::CompressScanlines(picture, level, parts);
                    EXPECT_EQ(Inflate(stream, 15, rawSize), single)
                        << w << "x" << h << "x" << channels << " in " << parts << " parts, level "
                        << level;
                }
            }
        }
    }
}

// The limit counts the compressed pieces (the stream less its 2-byte header and 4-byte
// checksum). Noise of over a megabyte a piece is fed to zlib in several steps.
TEST(PngDeflate, StreamWithinItsLimitIsTheSameAndOnePastItIsNothing) {
    for (const auto& [name, picture] : {std::pair{"noise", testing::NoisePicture(700, 700, 3)},
                                        std::pair{"mixed", MixedPicture(640, 131, 3, 9)},
                                        std::pair{"half noise", HalfNoisePicture(333, 100, 4)}}) {
        for (int parts : {1, 3}) {
            const Bytes full = detail::CompressScanlines(picture, 6, parts);
            const size_t pieces = full.size() - 6;
            const auto within = detail::CompressScanlinesWithin(picture, 6, parts, pieces);
            ASSERT_TRUE(within) << name << " in " << parts;
            EXPECT_EQ(*within, full) << name << " in " << parts;
            for (size_t limit : {pieces - 1, size_t{0}}) {
                EXPECT_FALSE(detail::CompressScanlinesWithin(picture, 6, parts, limit))
                    << name << " in " << parts << " parts, limit " << limit;
            }
        }
    }
}

// zlib's Huffman-only code of `data` in one call, as a final block.
Bytes OneShotHuffman(const Bytes& data) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_HUFFMAN_ONLY), Z_OK);
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A piece is coded by what all of its rows hold, though its rows are filtered and coded a
// megabyte at a time and the coding may start before the last of them is seen: a picture in
// one piece that is noise throughout is one Huffman-only code of its filtered rows, and one
// that is noise at the top and flat below (noise-like in its first steps, not as a whole) is
// not. The flat part is flat enough to keep the whole below the noise threshold.
TEST(PngDeflate, PiecesAreCodedByWhatTheyHoldAsAWhole) {
    const Bitmap noise = testing::NoisePicture(1000, 1000, 21);  // 3 MB: several steps
    Bitmap noiseOnTop = MakeBitmap(1000, 1000, 3);
    std::copy_n(noise.pixels.begin(), noise.Stride() * 300, noiseOnTop.pixels.begin());
    for (const auto& [name, picture, huffman] :
         {std::tuple{"noise", &noise, true},
          std::tuple{"noise on top", static_cast<const Bitmap*>(&noiseOnTop), false}}) {
        const Bytes stream = detail::CompressScanlines(*picture, 6, 1);
        const size_t rawSize = (picture->Stride() + 1) * static_cast<size_t>(picture->height);
        const Bytes body(stream.begin() + 2, stream.end() - 4);
        EXPECT_EQ(body == OneShotHuffman(Inflate(stream, 15, rawSize)), huffman) << name;
        const auto within = detail::CompressScanlinesWithin(*picture, 6, 1, body.size());
        ASSERT_TRUE(within) << name;
        EXPECT_EQ(*within, stream) << name;
        EXPECT_FALSE(detail::CompressScanlinesWithin(*picture, 6, 1, body.size() / 2)) << name;
    }
}

TEST(PngDeflate, FileWithinItsLimitIsTheSameFile) {
    const Bitmap picture = testing::NoisePicture(300, 200, 8);
    const std::string png = EncodePng(picture);
    const auto size = static_cast<int64_t>(png.size());
    EXPECT_EQ(EncodePngWithin(picture, size), png);
    EXPECT_EQ(EncodePngWithin(picture, size + 1000), png);
    for (int64_t limit : {size - 1, int64_t{100}, int64_t{-1024}}) {
        EXPECT_FALSE(EncodePngWithin(picture, limit)) << limit;
    }
}

PixelBuffer ReadWithLibpng(const std::string& file, int channels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    PixelBuffer pixels(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    return pixels;
}

// Pictures large enough to be compressed in several pieces on a machine with several cores.
TEST(PngDeflate, LargePicturesRoundTripThroughBothDecoders) {
    for (int channels : {3, 4}) {
        for (const auto& [w, h] : {std::pair{700, 401}, {1283, 269}}) {
            const Bitmap picture = MixedPicture(w, h, channels, static_cast<uint32_t>(h));
            const std::string file = EncodePng(picture);
            EXPECT_EQ(DecodePng(file).pixels, picture.pixels) << w << "x" << h;
            EXPECT_EQ(ReadWithLibpng(file, channels), picture.pixels) << w << "x" << h;
        }
    }
}

TEST(PngDeflate, SmallPicturesStayInOnePiece) {
    EXPECT_EQ(detail::DeflatePartsFor(testing::GradientPicture(200, 200, 4)), 1);
    EXPECT_GE(detail::DeflatePartsFor(testing::GradientPicture(1920, 1080, 3)), 1);
}

}  // namespace
}  // namespace quill
