// Covers hide for good: two pictures that differ only under a redaction or a pixelation
// flatten to the same bytes, and every pixel outside the cover's region is the picture's.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "annotate/gui/flatten.h"
#include "annotate/redaction.h"

namespace quill {
namespace {

// Pixels from a small generator: `seed` sets the picture; transparency varies with four
// channels.
Bitmap Noise(int width, int height, int channels, uint32_t seed) {
    Bitmap b = MakeBitmap(width, height, channels);
    uint32_t state = seed * 2654435761U + 1;
    for (uint8_t& byte : b.pixels) {
        state = state * 1664525U + 1013904223U;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return b;
}

// `base` with the pixels of `secret` (clipped to the picture) taken from other noise.
Bitmap WithSecret(const Bitmap& base, const Rect& secret) {
    Bitmap changed = base;
    const Bitmap other = Noise(base.width, base.height, base.channels, 99);
    const Rect inside = Intersection(secret, {0, 0, base.width, base.height});
    for (int y = inside.y; y < inside.Bottom(); ++y) {
        const size_t at = static_cast<size_t>(inside.x) * static_cast<size_t>(base.channels);
        std::memcpy(changed.Row(y) + at, other.Row(y) + at,
                    static_cast<size_t>(inside.width) * static_cast<size_t>(base.channels));
    }
    return changed;
}

bool SamePixel(const Bitmap& a, Point inA, const Bitmap& b, Point inB) {
    const auto channels = static_cast<size_t>(a.channels);
    return std::memcmp(a.Row(inA.y) + static_cast<size_t>(inA.x) * channels,
                       b.Row(inB.y) + static_cast<size_t>(inB.x) * channels, channels) == 0;
}

class NoText : public TextMetrics {
public:
    Size Measure(const std::string& /*text*/, int fontSize) const override {
        return {fontSize, fontSize};
    }
};

struct PictureCase {
    const char* name;
    int width;
    int height;
    int channels;
    Rect region;    // the rectangle dragged (the brush strokes along its middle)
    int toolWidth;  // 0: the tool's default
    Rect crop;      // dragged with the crop tool first when not empty
};

struct Flattened {
    Bitmap flat;
    Rect region;  // the cover's region, picture coordinates
    Rect crop;
};

// For the brush: a stroke along the region's middle as wide as the region is tall.
int BrushWidth(const PictureCase& c) {
    return c.region.height;
}

// The pixels certainly under the cover: the rectangle, or the brush stroke's core.
Rect Secret(ToolKind tool, const PictureCase& c) {
    if (tool != ToolKind::RedactBrush) {
        return c.region;
    }
    const int middle = c.region.y + c.region.height / 2;
    const int half = BrushWidth(c) / 2;
    return Rect::FromEdges(c.region.x, middle - half + 1, c.region.Right(), middle + half);
}

Flattened FlattenCovered(const Bitmap& picture, ToolKind tool, const PictureCase& c) {
    NoText metrics;
    EditorSession session(std::make_shared<const Bitmap>(picture), ToolSettings{}, metrics);
    if (!c.crop.Empty()) {
        session.SetTool(ToolKind::Crop);
        session.Press({{c.crop.x, c.crop.y}});
        session.Release({{c.crop.Right(), c.crop.Bottom()}});
    }
    session.SetTool(tool);
    ToolStyle style = session.Style();
    style.width = tool == ToolKind::RedactBrush ? BrushWidth(c) : c.toolWidth;
    if (style.width > 0) {
        session.SetStyle(style);
    }
    const Rect r = c.region;
    const int middle = r.y + r.height / 2;
    const Point from = tool == ToolKind::RedactBrush ? Point{r.x, middle} : Point{r.x, r.y};
    const Point to =
        tool == ToolKind::RedactBrush ? Point{r.Right() - 1, middle} : Point{r.Right(), r.Bottom()};
    session.Press({from});
    session.Move({to});
    session.Release({to});
    EXPECT_EQ(session.Items().size(), 1u);
    return {Flatten(session), CoverRegion(session.Items().back()), session.Crop()};
}

TEST(RedactionTest, CoveredPixelsLeaveNoTraceAndTheRestIsUntouched) {
    const PictureCase cases[] = {
        {"rgb", 40, 30, 3, {10, 8, 15, 12}, 0, {}},
        {"rgba", 40, 30, 4, {10, 8, 15, 12}, 0, {}},
        {"small", 4, 3, 3, {1, 1, 2, 2}, 0, {}},
        {"odd sizes, odd blocks", 37, 23, 3, {5, 3, 25, 15}, 7, {}},
        {"at the picture's corner", 40, 30, 4, {0, 0, 12, 10}, 5, {}},
        {"over the picture's far edges", 40, 30, 3, {30, 22, 15, 12}, 4, {}},
        {"whole picture", 16, 12, 3, {-3, -3, 30, 30}, 4, {}},
        {"partly outside the crop", 40, 30, 3, {20, 15, 25, 20}, 6, {5, 4, 30, 21}},
    };
    for (const PictureCase& c : cases) {
        for (const ToolKind tool : {ToolKind::Redact, ToolKind::RedactBrush, ToolKind::Pixelate}) {
            SCOPED_TRACE(testing::Message() << c.name << ", tool " << static_cast<int>(tool));
            const Bitmap picture = Noise(c.width, c.height, c.channels, 7);
            const Rect secret = Secret(tool, c);
            const Bitmap other = WithSecret(picture, secret);
            const Flattened a = FlattenCovered(picture, tool, c);
            const Flattened b = FlattenCovered(other, tool, c);
            ASSERT_EQ(a.flat.width, a.crop.width);
            ASSERT_EQ(a.flat.height, a.crop.height);
            // The secrets differed; the flattened pictures are the same, byte for byte.
            ASSERT_NE(picture.pixels, other.pixels);
            EXPECT_EQ(a.flat.pixels, b.flat.pixels);
            // Outside the cover's region every pixel is the picture's own; inside, the
            // secret's pixels are gone.
            int hidden = 0;
            for (int y = a.crop.y; y < a.crop.Bottom(); ++y) {
                for (int x = a.crop.x; x < a.crop.Right(); ++x) {
                    const Point at{x - a.crop.x, y - a.crop.y};
                    const bool covered = Intersection(a.region, {x, y, 1, 1}) == Rect{x, y, 1, 1};
                    if (!covered) {
                        EXPECT_TRUE(SamePixel(a.flat, at, picture, {x, y})) << x << "," << y;
                        continue;
                    }
                    hidden += SamePixel(b.flat, at, other, {x, y}) ? 0 : 1;
                    if (tool == ToolKind::Redact) {  // black, opaque
                        const uint8_t* p =
                            a.flat.Row(at.y) + static_cast<size_t>(at.x) * c.channels;
                        EXPECT_EQ(p[0] + p[1] + p[2], 0);
                        EXPECT_EQ(p[c.channels - 1], c.channels == 4 ? 255 : 0);
                    }
                }
            }
            EXPECT_GT(hidden, 0);
        }
    }
}

}  // namespace
}  // namespace quill
