#pragma once

#include "imaging/bitmap.h"

namespace quill::bench {

// A picture that looks like a desktop screenshot: a flat desktop, windows with title-bar
// gradients, borders and lines of small glyph-like text, a toolbar, and a photo-like area
// (smooth shapes with sensor noise). Deterministic for a given size.
Bitmap ScreenshotPicture(int width, int height);

}  // namespace quill::bench
