#include "imaging/bmp_codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

#include "fixtures/case_name.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "test_pictures.h"

namespace quill {
namespace {

std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) {
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return s;
}

struct BmpSpec {
    uint32_t headerSize = 40;
    int32_t width = 2;
    int32_t height = 2;  // negative: top-down
    int bits = 24;
    uint32_t compression = 0;
    std::string palette;  // BGRX entries (BGR for the core header)
    std::string masks;    // after a 40-byte header, or inside a larger one
    std::string pixels;
};

std::string MakeBmp(const BmpSpec& s) {
    std::string info;
    if (s.headerSize == 12) {
        info = Le(12, 4) + Le(static_cast<uint32_t>(s.width), 2) +
               Le(static_cast<uint32_t>(s.height), 2) + Le(1, 2) +
               Le(static_cast<uint32_t>(s.bits), 2);
    } else {
        info = Le(s.headerSize, 4) + Le(static_cast<uint32_t>(s.width), 4) +
               Le(static_cast<uint32_t>(s.height), 4) + Le(1, 2) +
               Le(static_cast<uint32_t>(s.bits), 2) + Le(s.compression, 4) + Le(0, 4) +
               Le(2835, 4) + Le(2835, 4) + Le(0, 4) + Le(0, 4);
        if (s.headerSize > 40) {
            std::string rest = s.masks;
            rest.resize(s.headerSize - 40, '\0');
            info += rest;
        } else {
            info += s.masks;
        }
    }
    const std::string body = info + s.palette;
    const auto offset = static_cast<uint32_t>(14 + body.size());
    return "BM" + Le(offset + static_cast<uint32_t>(s.pixels.size()), 4) + Le(0, 4) +
           Le(offset, 4) + body + s.pixels;
}

struct BmpCase {
    const char* name;
    BmpSpec spec;
    int channels;
    PixelBuffer expected;  // rows top to bottom
};

void PrintTo(const BmpCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kPalette = std::string("\x00\x00\xff\x00", 4) +  // 0: red
                             std::string("\x00\xff\x00\x00", 4) +  // 1: green
                             std::string("\xff\x00\x00\x00", 4) +  // 2: blue
                             std::string("\xff\xff\xff\x00", 4);   // 3: white

const PixelBuffer kRgbw = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};

class BmpDecode : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpDecode, GivesExpectedPixels) {
    const BmpCase& c = GetParam();
    const Bitmap b = DecodeBmp(MakeBmp(c.spec));
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(b.channels, c.channels);
    EXPECT_EQ(b.pixels, c.expected);
}

std::string S(std::initializer_list<int> bytes) {
    std::string s;
    for (int v : bytes) {
        s += static_cast<char>(v);
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BmpDecode,
    ::testing::Values(
        // Bottom-up: the last stored row is the top one.
        BmpCase{"Bits24BottomUp",
                {40, 2, 2, 24, 0, "", "",
                 S({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0})},
                3,
                kRgbw},
        BmpCase{"Bits24TopDown",
                {40, 2, -2, 24, 0, "", "",
                 S({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0})},
                3,
                kRgbw},
        BmpCase{"CoreHeader24",
                {12, 2, 2, 24, 0, "", "",
                 S({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0})},
                3,
                kRgbw},
        BmpCase{"Bits1",
                {40, 2, -2, 1, 0, kPalette.substr(0, 8), "", S({0x40, 0, 0, 0, 0x80, 0, 0, 0})},
                3,
                {255, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 0}},
        BmpCase{
            "Bits4", {40, 2, -2, 4, 0, kPalette, "", S({0x01, 0, 0, 0, 0x23, 0, 0, 0})}, 3, kRgbw},
        BmpCase{"Bits8", {40, 2, -2, 8, 0, kPalette, "", S({0, 1, 0, 0, 2, 3, 0, 0})}, 3, kRgbw},
        // 5-5-5 by default: 0x7C00 red, 0x03E0 green, 0x001F blue, 0x7FFF white.
        BmpCase{"Bits16Default",
                {40, 2, -2, 16, 0, "", "", S({0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F})},
                3,
                kRgbw},
        BmpCase{"Bits16BitFields565",
                {40, 2, -2, 16, 3, "", Le(0xF800, 4) + Le(0x07E0, 4) + Le(0x001F, 4),
                 S({0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF})},
                3,
                kRgbw},
        // Alpha bytes all zero: written without alpha in mind, so opaque.
        BmpCase{"Bits32NoAlpha",
                {40, 2, -2, 32, 0, "", "",
                 S({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0})},
                3,
                kRgbw},
        BmpCase{"Bits32V5Alpha",
                {124, 2, -2, 32, 3, "",
                 Le(0x00FF0000, 4) + Le(0x0000FF00, 4) + Le(0x000000FF, 4) + Le(0xFF000000, 4),
                 S({0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0, 255, 255, 255, 255})},
                4,
                {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255}},
        // Single-pixel runs, end of line, a two-pixel run; bottom row first.
        BmpCase{"Rle8",
                {40, 2, 2, 8, 1, kPalette, "", S({1, 2, 1, 3, 0, 0, 2, 0, 0, 1})},
                3,
                {255, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255}},
        // An absolute run of three (the third falls outside and is dropped), end of line, a
        // delta that skips one pixel (left at index 0), a run of one.
        BmpCase{
            "Rle4AbsoluteAndDelta",
            {40, 2, 2, 4, 2, kPalette, "", S({0, 3, 0x23, 0x00, 0, 0, 0, 2, 1, 0, 1, 0x10, 0, 1})},
            3,
            kRgbw}),
    testing::CaseName());

// Writes `bytes` to a file of its own for the file reader.
std::string WriteTemp(const std::string& name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + "bmp_codec_test_" + name + ".bmp";
    WriteFileAtomic(path, bytes);
    return path;
}

// The common layouts on a picture wide enough for row padding and tall enough to be read in
// bands on several threads (and, from a file, in several steps): each stored row must land
// on its own row.
TEST(BmpDecodeLayouts, EveryRowLandsInItsPlace) {
    const int width = 333;
    const int height = 1100;  // over a megabyte: files this large are read in steps
    const Bitmap rgba = testing::NoisePicture(width, height, 11, 4);
    const std::string bgrMasks = Le(0x00FF0000, 4) + Le(0x0000FF00, 4) + Le(0x000000FF, 4);
    struct Case {
        const char* name;
        int bits;
        std::string masks;  // in a V4 header; empty: a 40-byte header without masks
        int channels;
    };
    for (const Case& c :
         {Case{"Bgr", 24, "", 3}, Case{"Bgrx", 32, "", 3},
          Case{"Bgra", 32, bgrMasks + Le(0xFF000000, 4), 4},
          Case{"Rgbx", 32, Le(0x000000FF, 4) + Le(0x0000FF00, 4) + Le(0x00FF0000, 4) + Le(0, 4),
               3}}) {
        const bool rgbOrder = std::string(c.name) == "Rgbx";
        const size_t stride = (static_cast<size_t>(width) * c.bits + 31) / 32 * 4;
        for (const bool topDown : {false, true}) {
            std::string pixels(stride * height, '\x55');
            for (int y = 0; y < height; ++y) {
                const uint8_t* src = rgba.Row(topDown ? y : height - 1 - y);
                char* dst = pixels.data() + static_cast<size_t>(y) * stride;
                for (int x = 0; x < width; ++x, src += 4, dst += c.bits / 8) {
                    dst[0] = static_cast<char>(src[rgbOrder ? 0 : 2]);
                    dst[1] = static_cast<char>(src[1]);
                    dst[2] = static_cast<char>(src[rgbOrder ? 2 : 0]);
                    if (c.bits == 32) {
                        dst[3] = static_cast<char>(c.channels == 4 ? src[3] : 0);
                    }
                }
            }
            const std::string file =
                MakeBmp({c.masks.empty() ? 40u : 108u, width, topDown ? -height : height, c.bits,
                         c.masks.empty() ? 0u : 3u, "", c.masks, pixels});
            PixelBuffer expected;
            for (size_t i = 0; i < rgba.pixels.size(); i += 4) {
                expected.insert(expected.end(), rgba.pixels.begin() + static_cast<long>(i),
                                rgba.pixels.begin() + static_cast<long>(i) + c.channels);
            }
            const Bitmap fromMemory = DecodeBmp(file);
            const Bitmap fromFile = DecodeBmpFile(WriteTemp(c.name, file));
            for (const Bitmap* b : {&fromMemory, &fromFile}) {
                const char* how = b == &fromFile ? " from a file" : " from memory";
                ASSERT_EQ(b->channels, c.channels) << c.name << how;
                EXPECT_EQ(b->pixels, expected)
                    << c.name << (topDown ? " top-down" : " bottom-up") << how;
            }
        }
    }
}

// Files the reader does not read in steps, and broken large ones, give from a file what they
// give from memory: the same picture or the same error.
TEST(BmpDecodeFile, GivesWhatTheBytesInMemoryGive) {
    const Bitmap picture = testing::NoisePicture(700, 600, 5);
    const std::string bmp = EncodeBmp(picture);  // 24 bits, 1.26 MB
    std::string gap = bmp;                       // pixel data that starts far behind the header
    gap.insert(54, std::string(100000, '\x7f'));
    const uint32_t offset = 54 + 100000;
    for (int i = 0; i < 4; ++i) {
        gap[10 + static_cast<size_t>(i)] = static_cast<char>((offset >> (8 * i)) & 0xFF);
    }
    std::string palette;
    for (int i = 0; i < 256; ++i) {
        palette += Le(static_cast<uint32_t>(i * 0x010101), 4);
    }
    std::string indices(1200 * 1000, '\0');
    for (size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<char>(i * 7 % 251);
    }
    std::string badBits = bmp;
    badBits[28] = 17;  // no such depth
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"Small", EncodeBmp(testing::GradientPicture(37, 11))},
        {"DataFarBehindTheHeader", gap},
        {"Palette", MakeBmp({40, 1200, 1000, 8, 0, palette, "", indices})},
        {"TruncatedPixels", bmp.substr(0, bmp.size() - 5000)},
        {"UnknownDepth", badBits},
    };
    for (const auto& c : cases) {
        std::string memoryResult;
        std::string fileResult;
        const auto describe = [](const std::function<Bitmap()>& decode) {
            try {
                const Bitmap b = decode();
                return std::to_string(b.width) + "x" + std::to_string(b.height) + "x" +
                       std::to_string(b.channels) + " " +
                       std::to_string(std::hash<std::string_view>()(std::string_view(
                           reinterpret_cast<const char*>(b.pixels.data()), b.pixels.size())));
            } catch (const QuillError& e) {
                return std::string("error: ") + e.what();
            }
        };
        const std::string path = WriteTemp(c.name, c.file);
        EXPECT_EQ(describe([&] { return DecodeBmpFile(path); }),
                  describe([&] { return DecodeBmp(c.file); }))
            << c.name;
    }
    EXPECT_THROW(DecodeBmpFile(::testing::TempDir() + "no such file.bmp"), FileError);
}

TEST(BmpCodec, RoundTripsAt24Bits) {
    const Bitmap picture = testing::GradientPicture(37, 11);  // rows need padding
    const std::string file = EncodeBmp(picture);
    EXPECT_EQ(file.size(), 54u + 112u * 11u);
    const Bitmap back = DecodeBmp(file);
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 11);
    EXPECT_EQ(back.pixels, picture.pixels);
}

TEST(BmpCodec, WriterComposesTransparencyOntoWhite) {
    Bitmap picture = MakeBitmap(1, 1, 4);
    picture.pixels = {0, 0, 0, 0};
    EXPECT_EQ(DecodeBmp(EncodeBmp(picture)).pixels, (PixelBuffer{255, 255, 255}));
}

}  // namespace
}  // namespace quill
