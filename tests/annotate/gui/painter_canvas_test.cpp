// The editor's drawing on a real QPainter: exact pixels where items are opaque and the
// picture's own pixels everywhere else, also after flattening with a crop.
#include "annotate/gui/painter_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "annotate/gui/flatten.h"

namespace quill {
namespace {

constexpr QRgb kWhite = 0xffffffff;

QImage White(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kWhite);
    return image;
}

// Each pixel a different colour, so that a shifted or resampled copy shows.
Bitmap Gradient(int width, int height, int channels = 3) {
    Bitmap b = MakeBitmap(width, height, channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.Row(y) + static_cast<size_t>(x) * channels;
            p[0] = static_cast<uint8_t>(x * 6);
            p[1] = static_cast<uint8_t>(y * 7);
            p[2] = static_cast<uint8_t>(255 - x - y);
            if (channels == 4) {
                p[3] = 255;
            }
        }
    }
    return b;
}

uint32_t RgbAt(const Bitmap& b, int x, int y) {
    const uint8_t* p = b.Row(y) + static_cast<size_t>(x) * b.channels;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

class FixedMetrics : public TextMetrics {
public:
    Size Measure(const std::string& text, int fontSize) const override {
        return {static_cast<int>(text.size()) * fontSize / 2, fontSize};
    }
};

TEST(PainterCanvasTest, OpaqueFilledRectangleCoversExactlyItsPixels) {
    QImage image = White(20, 20);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, {});
        canvas.FillRect({3, 4, 5, 6}, {200, 10, 20, 255});
    }
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 3 && x < 8 && y >= 4 && y < 10;
            ASSERT_EQ(image.pixel(x, y), inside ? qRgb(200, 10, 20) : kWhite) << x << "," << y;
        }
    }
}

// A 2-pixel line along y = 10 covers rows 9 and 10 fully; its anti-aliasing reaches no
// further row, and the round caps one pixel past the ends.
TEST(PainterCanvasTest, LineLiesWithinItsWidthAroundTheStroke) {
    QImage image = White(24, 20);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, {});
        canvas.StrokePath({{4, 10}, {18, 10}}, {0, 0, 0, 255}, 2, Canvas::Blend::Normal);
    }
    for (int x = 4; x < 18; ++x) {
        EXPECT_EQ(image.pixel(x, 9), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(image.pixel(x, 10), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(image.pixel(x, 8), kWhite) << x;
        EXPECT_EQ(image.pixel(x, 11), kWhite) << x;
    }
    EXPECT_EQ(image.pixel(1, 10), kWhite);
    EXPECT_EQ(image.pixel(21, 10), kWhite);
}

// The highlighter multiplies: white under it takes its colour, black stays black.
TEST(PainterCanvasTest, HighlighterMultipliesWithThePicture) {
    QImage image = White(20, 20);
    image.setPixel(10, 10, qRgb(0, 0, 0));
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, {});
        canvas.StrokePath({{2, 10}, {18, 10}}, {255, 224, 0, 255}, 6, Canvas::Blend::Multiply);
    }
    EXPECT_EQ(image.pixel(5, 10), qRgb(255, 224, 0));
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 0));
}

constexpr QRgb kBlue = 0xff0000ff;

QImage Blue(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kBlue);
    return image;
}

// A box behind black text: white over the text's bounds and its margin, the glyphs drawn
// on it, the picture untouched around it.
TEST(PainterCanvasTest, TextBoxCoversTheTextsBounds) {
    QImage image = Blue(140, 90);
    const Point at{20, 15};
    const std::string text = "Hi\nyou";
    const Size size = QtTextMetrics().Measure(text, 18);
    ASSERT_GT(size.width, 10);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, {});
        canvas.DrawText(at, text, {0, 0, 0, 255}, 18, {TextBacking::Box, {255, 255, 255, 255}, 4});
    }
    const QRect box(at.x - 4, at.y - 4, size.width + 8, size.height + 8);
    int glyphPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (!box.contains(x, y)) {
                ASSERT_EQ(p, kBlue) << x << "," << y;
                continue;
            }
            // Black on white: greys only, nothing of the picture shows through.
            ASSERT_EQ(qRed(p), qBlue(p)) << x << "," << y;
            glyphPixels += qRed(p) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(glyphPixels, 30);
}

// An outline around black glyphs: along a row through a letter, the picture, then the
// outline's colour, then the glyph; none of it past the outline's reach.
TEST(PainterCanvasTest, TextOutlineSurroundsTheGlyphs) {
    QImage image = Blue(140, 90);
    const Point at{20, 15};
    const Size size = QtTextMetrics().Measure("H", 40);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter, {});
        canvas.DrawText(at, "H", {0, 0, 0, 255}, 40,
                        {TextBacking::Outline, {255, 255, 255, 255}, 3});
    }
    const int y = at.y + size.height / 2;
    int firstBlack = -1;
    for (int x = 0; x < image.width() && firstBlack < 0; ++x) {
        firstBlack = qRed(image.pixel(x, y)) < 60 && qBlue(image.pixel(x, y)) < 60 ? x : -1;
    }
    ASSERT_GT(firstBlack, at.x);
    for (int x = firstBlack - 2; x < firstBlack; ++x) {
        EXPECT_GT(qRed(image.pixel(x, y)), 200) << x << ": the outline before the glyph";
    }
    EXPECT_EQ(image.pixel(firstBlack - 6, y), kBlue);
    const QRect reach(at.x - 4, at.y - 4, size.width + 8, size.height + 8);
    for (int yy = 0; yy < image.height(); ++yy) {
        for (int x = 0; x < image.width(); ++x) {
            if (!reach.contains(x, yy)) {
                ASSERT_EQ(image.pixel(x, yy), kBlue) << x << "," << yy;
            }
        }
    }
}

// Flattening keeps the picture's own pixels exactly outside the items and applies the crop;
// pictures with transparency keep it.
TEST(FlattenTest, ItemsOverThePictureWithinTheCrop) {
    for (const int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        auto picture = std::make_shared<const Bitmap>(Gradient(40, 30, channels));
        FixedMetrics metrics;
        EditorSession session(picture, ToolSettings(), metrics);
        session.SetTool(ToolKind::Rectangle);
        ToolStyle style = session.Style();
        style.colour = {10, 200, 30, 255};
        style.filled = true;
        style.width = 1;
        session.SetStyle(style);
        session.Press({{10, 8}});
        session.Move({{16, 14}});
        session.Release({{16, 14}});
        session.SetTool(ToolKind::Crop);
        session.Press({{5, 4}});
        session.Move({{35, 25}});
        session.Release({{35, 25}});
        const Rect crop = session.Crop();
        ASSERT_EQ(crop, (Rect{5, 4, 30, 21}));

        const Bitmap flat = Flatten(session);
        ASSERT_EQ(flat.width, 30);
        ASSERT_EQ(flat.height, 21);
        ASSERT_EQ(flat.channels, channels);
        // Well inside the filled rectangle: its colour; away from it: the picture's pixel.
        EXPECT_EQ(RgbAt(flat, 13 - crop.x, 11 - crop.y), 0x0ac81eu);
        for (const Point p : {Point{5, 4}, Point{34, 24}, Point{25, 20}, Point{8, 11}}) {
            EXPECT_EQ(RgbAt(flat, p.x - crop.x, p.y - crop.y), RgbAt(*picture, p.x, p.y))
                << p.x << "," << p.y;
        }
    }
}

}  // namespace
}  // namespace quill
