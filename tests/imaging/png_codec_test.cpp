/*
 * Tests the PNG codec against libpng in both directions. WriteLibpng builds 2 x 1 files of every
 * colour type and depth, and DecodePng must turn them into 8-bit RGB or RGBA pixels. EncodePng
 * output must round-trip through DecodePng and also be read back exactly by libpng's simplified
 * API, including tiny and odd shapes.
 */
#include "imaging/png_codec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <vector>

#include "fixtures/case_name.h"
#include "test_pictures.h"

namespace quill {
namespace {

// Writes a 2 x 1 PNG through libpng: an independent encoder for every colour type and depth.
struct LibpngFile {
    // The colour type and bit depth go straight into the IHDR header.
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::vector<uint8_t> row;  // packed as the format stores it
    std::vector<png_color> palette;
    std::vector<png_byte> trnsAlpha;  // palette transparency
    // When set, trnsValue names the one colour that becomes transparent.
    bool trnsColor = false;           // single transparent colour = the first pixel's value
    png_color_16 trnsValue{};
};

// Builds the file in memory: the write callback appends each chunk libpng emits to `out` through
// the io pointer.
std::string WriteLibpng(const LibpngFile& f) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    // The size is fixed at 2 x 1, so `row` is exactly one packed row of two pixels.
    png_set_IHDR(png, info, 2, 1, f.bitDepth, f.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty()) {
        png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
    }
    // Palette transparency gives alpha values for the first entries; entries past the list stay
    // opaque.
    if (!f.trnsAlpha.empty()) {
        png_set_tRNS(png, info, f.trnsAlpha.data(), static_cast<int>(f.trnsAlpha.size()), nullptr);
    }
    if (f.trnsColor) {
        png_set_tRNS(png, info, nullptr, 0, &f.trnsValue);
    }
    png_write_info(png, info);
    std::vector<uint8_t> row = f.row;
    png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct PngCase {
    const char* name;
    LibpngFile file;
    int channels;
    PixelBuffer expected;
};
void PrintTo(const PngCase& c, std::ostream* os) {
    *os << c.name;
}

class PngDecode : public ::testing::TestWithParam<PngCase> {};

// Grey input comes out expanded to three equal channels, and 16-bit samples are reduced to 8 bits.
TEST_P(PngDecode, GivesEightBitPixels) {
    const PngCase& c = GetParam();
    const Bitmap b = DecodePng(WriteLibpng(c.file));
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 1);
    EXPECT_EQ(b.channels, c.channels);
    EXPECT_EQ(b.pixels, c.expected);
}

// Grey rows use low bit depths, packed several pixels to a byte from the high bits down.
LibpngFile Gray(int depth, std::vector<uint8_t> row) {
    return {PNG_COLOR_TYPE_GRAY, depth, std::move(row), {}, {}, false, {}};
}

// Worked values: Gray2 0x1C starts 00 01, and sample 1 scales to 85. Gray4 0xF8 gives 15 and 8,
// which become 255 and 136. Gray16 0x1234 becomes 0x12. Palette4 0x10 picks index 1 and then index
// 0. PaletteWithTrns makes index 0 transparent. The transparent colour 5, 6, 7 matches the first
// RGB pixel, which therefore gets alpha 0.
INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngDecode,
    ::testing::Values(
        PngCase{"Gray1", Gray(1, {0x40}), 3, {0, 0, 0, 255, 255, 255}},
        PngCase{"Gray2", Gray(2, {0x1C}), 3, {0, 0, 0, 85, 85, 85}},
        PngCase{"Gray4", Gray(4, {0xF8}), 3, {255, 255, 255, 136, 136, 136}},
        PngCase{"Gray8", Gray(8, {7, 200}), 3, {7, 7, 7, 200, 200, 200}},
        PngCase{"Gray16", Gray(16, {0x12, 0x34, 0xFF, 0xFF}), 3, {0x12, 0x12, 0x12, 255, 255, 255}},
        PngCase{"GrayAlpha8",
                {PNG_COLOR_TYPE_GRAY_ALPHA, 8, {10, 255, 20, 0}, {}, {}, false, {}},
                4,
                {10, 10, 10, 255, 20, 20, 20, 0}},
        PngCase{"Rgb16",
                {PNG_COLOR_TYPE_RGB,
                 16,
                 {1, 0, 2, 0, 3, 0, 0xFF, 0, 0xFE, 0, 0xFD, 0},
                 {},
                 {},
                 false,
                 {}},
                3,
                {1, 2, 3, 255, 254, 253}},
        PngCase{"Rgba8",
                {PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}, false, {}},
                4,
                {1, 2, 3, 4, 5, 6, 7, 8}},
        PngCase{"Palette4",
                {PNG_COLOR_TYPE_PALETTE, 4, {0x10}, {{9, 8, 7}, {1, 2, 3}}, {}, false, {}},
                3,
                {1, 2, 3, 9, 8, 7}},
        PngCase{"PaletteWithTrns",
                {PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {{9, 8, 7}, {1, 2, 3}}, {0}, false, {}},
                4,
                {9, 8, 7, 0, 1, 2, 3, 255}},
        PngCase{"RgbWithTransparentColour",
                {PNG_COLOR_TYPE_RGB, 8, {5, 6, 7, 8, 9, 10}, {}, {}, true, {0, 5, 6, 7, 0}},
                4,
                {5, 6, 7, 0, 8, 9, 10, 255}}),
    testing::CaseName());

// Both 3- and 4-channel pictures must come back with identical pixels.
TEST(PngCodec, RoundTripsOpaqueAndTransparentPictures) {
    for (int channels : {3, 4}) {
        for (const Bitmap& picture : {testing::GradientPicture(301, 67, channels),
                                      testing::NoisePicture(64, 33, 7, channels)}) {
            const std::string file = EncodePng(picture);
            const Bitmap back = DecodePng(file);
            EXPECT_EQ(back.channels, channels);
            EXPECT_EQ(back.width, picture.width);
            EXPECT_EQ(back.pixels, picture.pixels);
        }
    }
}

// Checks that libpng reads the encoder's output; asking for RGBA matches the 4-channel picture's
// layout byte for byte.
TEST(PngCodec, OutputIsReadByLibpng) {
    const Bitmap picture = testing::GradientPicture(40, 30, 4);
    const std::string file = EncodePng(picture);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    // The output format is set after the header is read and before finishing, so libpng converts
    // into it.
    image.format = PNG_FORMAT_RGBA;
    PixelBuffer pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(pixels, picture.pixels);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// Tiny and odd shapes reach the scalar edges of the vector filters; both our decoder and
// libpng must read back the exact pixels.
TEST(PngCodec, OddShapesRoundTripThroughBothDecoders) {
    // The shapes include 1 x 1, a single column and widths just past powers of two.
    for (int channels : {3, 4}) {
        for (const auto& [w, h] : {std::pair{1, 1}, {2, 1}, {1, 9}, {11, 3}, {33, 17}, {257, 40}}) {
            const Bitmap picture =
                testing::NoisePicture(w, h, static_cast<uint32_t>(w * h), channels);
            const std::string file = EncodePng(picture);
            EXPECT_EQ(DecodePng(file).pixels, picture.pixels) << w << "x" << h;
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
            // The format follows the channel count so that libpng's buffer lines up with
            // picture.pixels.
            image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
            PixelBuffer pixels(PNG_IMAGE_SIZE(image));
            ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
            EXPECT_EQ(pixels, picture.pixels) << w << "x" << h;
        }
    }
}

}  // namespace
}  // namespace quill
