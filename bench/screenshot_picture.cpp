/*
 * Paints pictures that look like desktop screenshots, three bytes per pixel, for the benchmarks to
 * encode and send. ScreenshotPicture makes the bitmap, seeds one generator with a fixed value, and
 * paints layers in a fixed order with Fill, Text and Photo. Because of that, the same size and
 * kind give the same bytes within one build. Fill clips every rectangle to the bitmap, and Text
 * draws each glyph pixel through Fill, so shapes that run past an edge are cut off.
 */
#include "screenshot_picture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace quill::bench {

namespace {

void Fill(Bitmap& b, int x0, int y0, int w, int h, uint8_t r, uint8_t g, uint8_t bl) {
    // Rectangles are clamped to the bitmap: a rectangle at x0 = -5 with width 10 paints only
    // columns 0 to 4.
    for (int y = std::max(0, y0); y < std::min(b.height, y0 + h); ++y) {
        for (int x = std::max(0, x0); x < std::min(b.width, x0 + w); ++x) {
            uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 3;
            p[0] = r;
            p[1] = g;
            p[2] = bl;
        }
    }
}

// Lines of "words": runs of glyph cells, each a few dark strokes on the background.
void Text(Bitmap& b, int x0, int y0, int w, int h, std::mt19937& rng) {
    for (int line = y0 + 6; line + 12 < y0 + h; line += 18) {
        int x = x0 + 8;
        while (x < x0 + w - 16) {
            // Words are 2 to 9 glyphs long. Each glyph takes 5 columns and advances 7, and 6 more
            // columns separate words.
            const int letters = 2 + static_cast<int>(rng() % 8);
            for (int l = 0; l < letters && x < x0 + w - 16; ++l, x += 7) {
                const uint32_t shape = rng();
                for (int gy = 0; gy < 10; ++gy) {
                    for (int gx = 0; gx < 5; ++gx) {
                        // The 50 cells of a 5 by 10 glyph share the 31 low bits of one random
                        // word, so cell 31 (row 6, column 1) repeats the bit of cell 0.
                        if ((shape >> ((gy * 5 + gx) % 31)) & 1) {
                            Fill(b, x + gx, line + gy, 1, 1, 30, 30, 40);
                        }
                    }
                }
            }
            x += 6;
        }
    }
}

void Photo(Bitmap& b, int x0, int y0, int w, int h, std::mt19937& rng) {
    std::normal_distribution<double> noise(0.0, 4.0);
    for (int y = y0; y < std::min(b.height, y0 + h); ++y) {
        for (int x = x0; x < std::min(b.width, x0 + w); ++x) {
            const double u = double(x - x0) / w;
            const double v = double(y - y0) / h;
            // Brightness falls from 200 at the top to 80 at the bottom, with a sine ripple of up
            // to 30 either way. The three channels scale it by 0.6, 0.8 and 1.
            const double sky = 200 - 120 * v + 30 * std::sin(u * 7 + v * 3);
            uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 3;
            // Each channel draws its own noise, with standard deviation 4, and is clamped before
            // the cast so it stays within 0 to 255.
            p[0] = static_cast<uint8_t>(std::clamp(sky * 0.6 + noise(rng), 0.0, 255.0));
            p[1] = static_cast<uint8_t>(
                std::clamp(sky * 0.8 + 20 * std::cos(u * 13) + noise(rng), 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(sky + noise(rng), 0.0, 255.0));
        }
    }
}

}  // namespace

Bitmap ScreenshotPicture(int width, int height, Content content) {
    Bitmap b = MakeBitmap(width, height, 3);
    std::mt19937 rng(42);
    if (content == Content::Photo) {
        Photo(b, 0, 0, width, height, rng);
        return b;
    }
    Fill(b, 0, 0, width, height, 58, 110, 165);      // desktop
    Fill(b, 0, height - 40, width, 40, 32, 32, 36);  // panel
    // An editor window with text.
    const int ww = width * 55 / 100;
    const int wh = height * 80 / 100;
    Fill(b, 40, 40, ww, wh, 250, 250, 250);
    for (int y = 0; y < 30; ++y) {
        Fill(b, 40, 40 + y, ww, 1, static_cast<uint8_t>(60 + y * 2),
             static_cast<uint8_t>(90 + y * 2), 160);
    }
    Fill(b, 40, 70, ww, 28, 236, 236, 236);  // toolbar
    for (int i = 0; i < 12; ++i) {
        Fill(b, 48 + i * 34, 74, 20, 20, static_cast<uint8_t>(rng() % 200), 120,
             static_cast<uint8_t>(rng() % 255));
    }
    Text(b, 40, 100, ww, wh - 60, rng);
    // A photo viewer.
    const int px = 60 + ww;
    const int pw = width - px - 40;
    Fill(b, px, 80, pw, height / 2 + 30, 45, 45, 48);
    if (content == Content::Mixed) {
        Photo(b, px + 10, 110, pw - 20, height / 2 - 10, rng);
    } else {
        Fill(b, px + 10, 110, pw - 20, height / 2 - 10, 250, 250, 250);
        Text(b, px + 10, 110, pw - 20, height / 2 - 10, rng);
    }
    // A small dialog with text on the desktop.
    Fill(b, px, height / 2 + 140, pw, height / 4, 240, 240, 240);
    Text(b, px, height / 2 + 150, pw, height / 4 - 20, rng);
    return b;
}

}  // namespace quill::bench
