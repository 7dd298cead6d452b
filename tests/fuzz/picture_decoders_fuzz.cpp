// Feeds arbitrary bytes to the PNG, JPEG and bitmap decoders; every outcome must be a
// picture or a QuillError. A decoded picture is also scaled, as the preview would.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "imaging/bmp_codec.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "imaging/resample.h"
#include "support/errors.h"

namespace {

template <typename Decode>
void Try(Decode decode, std::string_view bytes) {
    try {
        const quill::Bitmap picture = decode(bytes);
        if (static_cast<int64_t>(picture.width) * picture.height <= 4096) {
            (void)quill::FitAndResample(picture, 37, 23);
        }
    } catch (const quill::QuillError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Try(quill::DecodeBmp, bytes);
    Try(quill::DecodePng, bytes);
    Try(quill::DecodeJpeg, bytes);
    return 0;
}
