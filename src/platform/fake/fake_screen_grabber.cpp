/*
 * Implements the fake grabber's picture. Pixels are stored as BGRX bytes and set in picture
 * coordinates, but read back and grabbed in desktop coordinates offset by origin.
 */
#include "platform/fake/fake_screen_grabber.h"

#include <cstring>

namespace quill::fake {

void FakeScreenGrabber::Resize(int w, int h) {
    width = w;
    height = h;
    // Every byte is zeroed, so a resized picture is black; origin is left as it was.
    desktop.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
}

void FakeScreenGrabber::SetPixel(int x, int y, uint32_t rgb) {
    uint8_t* p = desktop.data() +
                 (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    // 0x112233 is stored as the bytes 33 22 11 00.
    p[0] = static_cast<uint8_t>(rgb & 0xff);
    p[1] = static_cast<uint8_t>((rgb >> 8) & 0xff);
    p[2] = static_cast<uint8_t>((rgb >> 16) & 0xff);
    p[3] = 0;
}

uint32_t FakeScreenGrabber::PixelAt(int x, int y) const {
    const uint8_t* p =
        desktop.data() + (static_cast<size_t>(y - origin.y) * static_cast<size_t>(width) +
                          static_cast<size_t>(x - origin.x)) *
                             4;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

ScreenPixels FakeScreenGrabber::Grab(const Rect& rect) {
    // Logged before any check, so failed grabs also appear in grabs. failure stays set and fails
    // every later grab too.
    grabs.push_back(rect);
    if (failure) {
        throw *failure;
    }
    const int left = rect.x - origin.x;
    const int top = rect.y - origin.y;
    if (!Rect{origin.x, origin.y, width, height}.Contains(rect)) {
        throw CaptureError("the area lies outside the screen");
    }
    const size_t stride = static_cast<size_t>(rect.width) * 4;
    buffer_.resize(stride * static_cast<size_t>(rect.height));
    for (int y = 0; y < rect.height; ++y) {
        // Copied row by row because a rectangle's row is only a slice of the wider desktop row.
        // buffer_ is reused, so the returned pixels last until the next Grab.
        std::memcpy(buffer_.data() + static_cast<size_t>(y) * stride,
                    desktop.data() + (static_cast<size_t>(top + y) * static_cast<size_t>(width) +
                                      static_cast<size_t>(left)) *
                                         4,
                    stride);
    }
    return {buffer_.data(), rect.width, rect.height, stride};
}

}  // namespace quill::fake
