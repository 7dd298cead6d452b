#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace quill {

// Leaves elements made without a value uninitialised (std::allocator zeroes them): for pixel
// buffers that a decoder or a filter writes whole, so the bytes are written once, not twice.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(  // NOLINT(google-explicit-constructor): rebinding converts
        const UninitialisedAllocator<U>& /*other*/) noexcept {}

    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// A decoded picture: 8 bits per channel, rows top to bottom, tightly packed, channels in
// R, G, B (, A) order. Three channels for opaque pictures, four when the picture carries
// transparency.
struct Bitmap {
    int width = 0;
    int height = 0;
    int channels = 3;
    PixelBuffer pixels;

    bool HasAlpha() const { return channels == 4; }
    size_t Stride() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }
    uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * Stride(); }
    const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * Stride(); }
};

// Largest picture the program takes: a side above this or more decoded bytes are refused
// before anything is allocated.
inline constexpr int kMaxPictureSide = 30000;
inline constexpr uint64_t kMaxPictureBytes = uint64_t{1} << 30;

// Throws QuillError naming the size when a picture of this shape is out of bounds.
void CheckPictureSize(int64_t width, int64_t height, int channels);

// A bitmap of the given shape, checked against the limits; pixels zeroed.
Bitmap MakeBitmap(int width, int height, int channels);

// The same with the pixels left unset, for code that writes every byte.
Bitmap MakeBitmapForOverwrite(int width, int height, int channels);

// Opaque copy: transparent pixels are composed onto white.
Bitmap FlattenOntoWhite(const Bitmap& picture);

}  // namespace quill
