#include "imaging/jpeg_codec.h"

#include <turbojpeg.h>

#include <memory>
#include <optional>

#include "support/errors.h"
#include "support/huge_pages.h"

namespace quill {

namespace {

struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

[[noreturn]] void Fail(void* handle) {
    throw QuillError(std::string("JPEG error: ") + tjGetErrorStr2(handle), ErrorKind::Corrupt);
}

unsigned char* Bytes(std::string_view bytes) {
    // The TurboJPEG 2.x decoder takes a non-const pointer but does not write through it.
    return reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
}

}  // namespace

Bitmap DecodeJpeg(std::string_view bytes) {
    Handle handle(tjInitDecompress());
    if (!handle) {
        throw QuillError("JPEG error: out of memory", ErrorKind::OutOfMemory);
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(handle.get(), Bytes(bytes), size, &width, &height, &subsampling,
                            &colorspace) != 0) {
        Fail(handle.get());
    }
    Bitmap picture = MakeBitmapForOverwrite(width, height, 3);
    // A hostile progressive file can ask for endless scans; the limit turns it into an error.
    if (tjDecompress2(handle.get(), Bytes(bytes), size, picture.pixels.data(), width, 0, height,
                      TJPF_RGB, TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING) != 0) {
        Fail(handle.get());
    }
    return picture;
}

std::string EncodeJpeg(const Bitmap& picture, int quality) {
    // An opaque picture is encoded as it stands: a copy of it would cost a pass over
    // megabytes of fresh memory.
    const std::optional<Bitmap> flattened =
        picture.HasAlpha() ? std::optional<Bitmap>(FlattenOntoWhite(picture)) : std::nullopt;
    const Bitmap& opaque = flattened ? *flattened : picture;
    CheckPictureSize(opaque.width, opaque.height, 3);
    Handle handle(tjInitCompress());
    if (!handle) {
        throw QuillError("JPEG error: out of memory", ErrorKind::OutOfMemory);
    }
    // Room for the largest possible output, of which only what is written gets touched: in
    // huge pages a large one takes a page fault or two instead of one every 4 KiB.
    unsigned long outSize = tjBufSize(opaque.width, opaque.height, TJSAMP_420);
    if (outSize == static_cast<unsigned long>(-1)) {
        Fail(handle.get());
    }
    const std::unique_ptr<char[], FreeDeleter> buffer = AllocateLarge(outSize);
    auto* out = reinterpret_cast<unsigned char*>(buffer.get());
    if (tjCompress2(handle.get(), opaque.pixels.data(), opaque.width, 0, opaque.height, TJPF_RGB,
                    &out, &outSize, TJSAMP_420, quality, TJFLAG_NOREALLOC) != 0) {
        Fail(handle.get());
    }
    return std::string(buffer.get(), outSize);
}

}  // namespace quill
