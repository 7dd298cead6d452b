#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <map>
#include <utility>

#include "platform/pointer_events.h"
#include "platform/screen_grabber.h"

namespace quill::fake {

// A desktop made of monitors, with one BGRX picture covering their bounding box (its origin
// at `origin`). Grab copies out of it into a buffer of its own, as a real grabber does.
class FakeScreenGrabber : public ScreenGrabber {
public:
    std::vector<Monitor> monitors;
    Point origin;   // desktop position of the picture's top-left pixel
    int width = 0;  // the picture's size
    int height = 0;
    std::vector<uint8_t> desktop;         // width * height BGRX pixels
    std::optional<CaptureError> failure;  // thrown by the next grabs when set
    std::vector<Rect> grabs;              // every rectangle asked for

    // One monitor of `w` x `h` at (0,0), every pixel painted by `paint(x, y)` (0xRRGGBB).
    template <typename Paint>
    static FakeScreenGrabber Single(int w, int h, Paint&& paint) {
        FakeScreenGrabber g;
        g.monitors = {{"fake", {0, 0, w, h}, true}};
        g.Resize(w, h);
        g.Fill(paint);
        return g;
    }

    void Resize(int w, int h);
    template <typename Paint>
    void Fill(Paint&& paint) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                SetPixel(x, y, paint(origin.x + x, origin.y + y));
            }
        }
    }
    void SetPixel(int x, int y, uint32_t rgb);  // picture coordinates
    // 0xRRGGBB of the desktop pixel at desktop coordinates.
    uint32_t PixelAt(int x, int y) const;

    std::vector<Monitor> Monitors() override { return monitors; }
    ScreenPixels Grab(const Rect& rect) override;

private:
    std::vector<uint8_t> buffer_;
};

// Exact event positions that the test states, by kind and timestamp.
class FakePointerEvents : public PointerEvents {
public:
    std::map<std::pair<PointerEventKind, uint64_t>, Point> positions;
    std::optional<Point> PositionOf(PointerEventKind kind, uint64_t timestamp) const override {
        const auto it = positions.find({kind, timestamp});
        return it == positions.end() ? std::nullopt : std::optional<Point>(it->second);
    }
};

}  // namespace quill::fake
