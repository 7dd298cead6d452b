/*
 * Encodes a bitmap in memory as PNG with libpng or as JPEG with libjpeg, using each library's
 * stock settings, and returns the encoded bytes as a string. Both encoders feed the picture one
 * row at a time from Bitmap::Row.
 */
#include "baseline_codecs.h"

#include <png.h>

#include <cstdio>

#include <jpeglib.h>

namespace quill::bench {

std::string LibpngDefaultEncode(const Bitmap& rgb) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng passes each finished chunk to this lambda, which appends it to `out` through the io
    // pointer; no flush callback is set.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        nullptr);
    // Eight bits per channel; with alpha each row is read as RGBA (4 bytes a pixel), otherwise as
    // RGB (3 bytes).
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgb.width),
                 static_cast<png_uint_32>(rgb.height), 8,
                 rgb.HasAlpha() ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < rgb.height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgb.Row(y)));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string LibjpegPlainEncode(const Bitmap& rgb, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width);
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height);
    // Rows are read as 3-byte RGB pixels.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE keeps the quantization tables within baseline JPEG's 8-bit limits.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, so the loop stops after image_height rows.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.Row(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // jpeg_mem_dest allocated `buffer` with malloc and set `size` when compression finished, so
    // the bytes are copied out before freeing.
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

}  // namespace quill::bench
