// Covers side by side: whatever their order, no cover takes anything from the picture's own
// pixels under another cover.
#include <gtest/gtest.h>

#include "annotate/redaction.h"
#include "editor_fixture.h"

namespace quill {
namespace {

using Shape = Annotation::Shape;

Bitmap Noise(int width, int height, uint32_t seed) {
    Bitmap picture = MakeBitmap(width, height, 3);
    for (uint8_t& byte : picture.pixels) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return picture;
}

// A copy of `picture` whose pixels inside `area` are other noise.
Bitmap DifferentInside(const Bitmap& picture, const Rect& area) {
    Bitmap other = picture;
    const Bitmap noise = Noise(picture.width, picture.height, 99);
    for (int y = area.y; y < area.Bottom(); ++y) {
        for (int x = area.x; x < area.Right(); ++x) {
            for (int c = 0; c < 3; ++c) {
                other.Row(y)[x * 3 + c] = noise.Row(y)[x * 3 + c];
            }
        }
    }
    return other;
}

Annotation Cover(Shape shape, const Rect& area) {
    return testing::Item(shape, {{area.x, area.y}, {area.Right(), area.Bottom()}}, testing::kRed,
                         8);
}

// A pixelation whose ring runs through the area of a cover after it, or before it: two
// pictures that differ only under that other cover come out the same everywhere.
TEST(CoversTest, NoCoverReadsThePixelsUnderAnother) {
    const Rect first{10, 10, 30, 20};
    const Rect second{40, 5, 25, 40};  // its left column is the first's right ring side
    for (const Shape other : {Shape::Pixelate, Shape::Redact, Shape::Blur}) {
        for (const bool otherFirst : {false, true}) {
            SCOPED_TRACE(static_cast<int>(other) * 10 + (otherFirst ? 1 : 0));
            std::vector<Annotation> items = {Cover(Shape::Pixelate, first), Cover(other, second)};
            if (otherFirst) {
                std::swap(items[0], items[1]);
            }
            const Bitmap picture = Noise(80, 60, 7);
            Bitmap a = picture;
            Bitmap b = DifferentInside(picture, second);
            ApplyCovers(a, {0, 0}, {0, 0, 80, 60}, items);
            ApplyCovers(b, {0, 0}, {0, 0, 80, 60}, items);
            for (int y = first.y; y < first.Bottom(); ++y) {
                for (int x = first.x; x < first.Right(); ++x) {
                    ASSERT_EQ(a.Row(y)[x * 3], b.Row(y)[x * 3]) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace quill
