// The opt-in blur: it softens what lies inside its area and changes nothing outside it.
#include <gtest/gtest.h>

#include "annotate/redaction.h"
#include "editor_fixture.h"

namespace quill {
namespace {

TEST(BlurTest, SoftensInsideItsAreaOnly) {
    // Runs with three and with four bytes per pixel, so the per-pixel offsets differ between the
    // two rounds.
    for (const int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        Bitmap picture = MakeBitmap(21, 13, channels);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                uint8_t* p = picture.Row(y) + static_cast<size_t>(x * channels);
                // Neighbouring pixels alternate between 0 and 255, so any averaging over the area
                // lands in between.
                std::fill(p, p + channels, (x + y) % 2 == 0 ? 255 : 0);  // a checker
            }
        }
        Bitmap blurred = picture;
        const Rect area{3, 2, 11, 7};
        const Annotation blur =
            testing::Item(Annotation::Shape::Blur,
                          {{area.x, area.y}, {area.Right(), area.Bottom()}}, testing::kRed, 2);
        // Offset and visible area cover the whole 21 by 13 picture; only each pixel's first
        // channel is compared below.
        ApplyCovers(blurred, {0, 0}, {0, 0, 21, 13}, {blur});
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t before = picture.Row(y)[x * channels];
                const uint8_t after = blurred.Row(y)[x * channels];
                // A pixel counts as inside when its 1 by 1 square overlaps the area; every other
                // pixel must come out exactly unchanged.
                if (Intersection(area, {x, y, 1, 1}).Empty()) {
                    EXPECT_EQ(after, before) << x << "," << y;
                } else {
                    // The band 61..194 shows that the checker was mixed, not left as it was or
                    // pushed to either extreme.
                    EXPECT_GT(after, 60) << x << "," << y;  // neither black nor white
                    EXPECT_LT(after, 195) << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace quill
