/*
 * Checks the helpers that turn one desktop-wide portal picture into per-monitor rectangles and
 * cut-out pixels. PictureMonitors lays the logical outputs into picture pixels at the largest
 * scale. ScaleToPicture maps a layout rectangle onto a picture of another size. CutToBgrx copies a
 * region into a reusable buffer as BGRX and throws CaptureError for any region that does not lie
 * inside the picture.
 */
#include "platform/portal_picture.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// Every output is scaled by the largest scale present and the layout is shifted so its smallest x
// and y become zero; in MixedScales, B's logical x of 1280 becomes 2560 at scale 2.
TEST(PortalPictureTest, OutputsLieInThePictureAtTheLargestScale) {
    struct Case {
        const char* name;
        std::vector<LogicalOutput> outputs;
        std::vector<Rect> expected;
    };
    for (const Case& c : {
             // Each output initialiser is name, logical rect, scale, primary.
             Case{
                 "OneOutputAtScaleOne", {{"A", {0, 0, 1280, 720}, 1.0, true}}, {{0, 0, 1280, 720}}},
             Case{
                 "OneOutputAtScaleTwo", {{"A", {0, 0, 960, 540}, 2.0, true}}, {{0, 0, 1920, 1080}}},
             // 1280x720 at 1 beside 1920x1080 at 2 (960x540 logical): 4480x1440 in all.
             Case{"MixedScales",
                  {{"A", {0, 0, 1280, 720}, 1.0, true}, {"B", {1280, 0, 960, 540}, 2.0, false}},
                  {{0, 0, 2560, 1440}, {2560, 0, 1920, 1080}}},
             Case{"LayoutNotAtTheOrigin",
                  {{"A", {-1280, 100, 1280, 720}, 1.0, false}, {"B", {0, 0, 800, 600}, 1.0, true}},
                  {{0, 100, 1280, 720}, {1280, 0, 800, 600}}},
             // Fractional scale: edges rounded, so the outputs still meet.
             Case{"FractionalScale",
                  {{"A", {0, 0, 1707, 960}, 1.5, true}, {"B", {1707, 0, 1707, 960}, 1.5, false}},
                  {{0, 0, 2561, 1440}, {2561, 0, 2560, 1440}}},
         }) {
        // Names the failing case, since the loop runs every case in one test.
        SCOPED_TRACE(c.name);
        const std::vector<Monitor> monitors = PictureMonitors(c.outputs);
        // Outputs map one to one and in order to monitors, so name and primary are compared index
        // by index.
        ASSERT_EQ(monitors.size(), c.expected.size());
        for (size_t i = 0; i < monitors.size(); ++i) {
            EXPECT_EQ(monitors[i].rect, c.expected[i]) << i;
            EXPECT_EQ(monitors[i].name, c.outputs[i].name);
            EXPECT_EQ(monitors[i].primary, c.outputs[i].primary);
        }
    }
}

// ScaleToPicture takes the rectangle, the layout's width and height, then the picture's, and
// scales x and y separately.
TEST(PortalPictureTest, RectangleFollowsAPictureOfAnotherSize) {
    struct Case {
        const char* name;
        Rect rect;
        int pictureWidth;
        int pictureHeight;
        Rect expected;
    };
    // A 200x100 layout.
    for (const Case& c : {
             Case{"SameSize", {10, 20, 30, 40}, 200, 100, {10, 20, 30, 40}},
             Case{"Larger", {10, 20, 30, 40}, 300, 150, {15, 30, 45, 60}},
             Case{"Smaller", {100, 0, 100, 100}, 100, 50, {50, 0, 50, 50}},
             // Edges rounded, not sizes: neighbours still meet.
             Case{"RoundedEdges", {1, 1, 2, 2}, 300, 150, {2, 2, 3, 3}},
         }) {
        EXPECT_EQ(ScaleToPicture(c.rect, 200, 100, c.pictureWidth, c.pictureHeight), c.expected)
            << c.name;
    }
}

// Source pixels are RGBA with R = 10x, G = 10y, B = x + y, so each byte of the cut can be traced
// back to its position.
TEST(PortalPictureTest, CutKeepsEveryPixelAndDropsAlpha) {
    Bitmap rgba = MakeBitmap(4, 3, 4);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = rgba.Row(y) + x * 4;
            p[0] = static_cast<uint8_t>(10 * x);
            p[1] = static_cast<uint8_t>(10 * y);
            p[2] = static_cast<uint8_t>(x + y);
            p[3] = 0;  // transparent pixels keep their colour
        }
    }
    std::vector<uint8_t> buffer;
    // The region starts at (1, 1), so cut pixel (x, y) comes from source (x + 1, y + 1). That
    // gives R = 10(x + 1), G = 10(y + 1) and B = x + y + 2, stored blue first, so blue is p[0] and
    // red is p[2].
    const ScreenPixels cut = CutToBgrx(rgba, {1, 1, 3, 2}, buffer);
    ASSERT_EQ(cut.width, 3);
    ASSERT_EQ(cut.height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = cut.Row(y) + x * 4;
            EXPECT_EQ(p[2], 10 * (x + 1));
            EXPECT_EQ(p[1], 10 * (y + 1));
            EXPECT_EQ(p[0], x + y + 2);
        }
    }
}

// A 4x3 RGB picture: the rectangles are too wide, start left of it, reach past the bottom (2 + 2 >
// 3), or have zero width.
TEST(PortalPictureTest, RectangleOutsideThePictureIsACaptureError) {
    const Bitmap rgb = MakeBitmap(4, 3, 3);
    std::vector<uint8_t> buffer;
    for (const Rect& r :
         {Rect{0, 0, 5, 3}, Rect{-1, 0, 2, 2}, Rect{0, 2, 4, 2}, Rect{0, 0, 0, 3}}) {
        EXPECT_THROW(CutToBgrx(rgb, r, buffer), CaptureError) << r.x << "," << r.y;
    }
}

}  // namespace
}  // namespace quill
