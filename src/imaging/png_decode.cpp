#include <spng.h>

#include <memory>

#include "imaging/png_codec.h"
#include "support/errors.h"

namespace quill {

namespace {

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

void Check(int err) {
    if (err == 0) {
        return;
    }
    const bool limit =
        err == SPNG_EUSER_WIDTH || err == SPNG_EUSER_HEIGHT || err == SPNG_ECHUNK_LIMITS;
    const ErrorKind kind = limit              ? ErrorKind::TooLarge
                           : err == SPNG_EMEM ? ErrorKind::OutOfMemory
                                              : ErrorKind::Corrupt;
    throw QuillError(std::string("PNG error: ") + spng_strerror(err), kind);
}

bool CarriesTransparency(spng_ctx* ctx, const spng_ihdr& ihdr) {
    if (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
        ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA) {
        return true;
    }
    spng_trns trns{};
    return spng_get_trns(ctx, &trns) == 0;
}

}  // namespace

Bitmap DecodePng(std::string_view bytes) {
    std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(0));
    if (!ctx) {
        throw QuillError("PNG error: out of memory", ErrorKind::OutOfMemory);
    }
    Check(spng_set_image_limits(ctx.get(), kMaxPictureSide, kMaxPictureSide));
    // Chunks other than pixel data are small; this bounds what a hostile file can make us hold.
    Check(spng_set_chunk_limits(ctx.get(), 64u << 20, 64u << 20));
    Check(spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()));

    spng_ihdr ihdr{};
    Check(spng_get_ihdr(ctx.get(), &ihdr));
    CheckPictureSize(ihdr.width, ihdr.height, 4);

    Bitmap picture =
        MakeBitmapForOverwrite(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height), 4);
    Check(spng_decode_image(ctx.get(), picture.pixels.data(), picture.pixels.size(), SPNG_FMT_RGBA8,
                            SPNG_DECODE_TRNS));
    if (CarriesTransparency(ctx.get(), ihdr)) {
        return picture;
    }
    // Opaque: drop the alpha channel in place.
    const size_t count = picture.pixels.size() / 4;
    uint8_t* p = picture.pixels.data();
    for (size_t i = 0; i < count; ++i) {
        p[i * 3] = p[i * 4];
        p[i * 3 + 1] = p[i * 4 + 1];
        p[i * 3 + 2] = p[i * 4 + 2];
    }
    picture.channels = 3;
    // The spare quarter stays allocated: a fitting copy would cost a pass over fresh memory.
    picture.pixels.resize(count * 3);
    return picture;
}

}  // namespace quill
