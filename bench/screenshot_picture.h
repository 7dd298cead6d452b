#pragma once

#include "support/bitmap.h"

namespace quill::bench {

// What a screenshot shows: user interface only (windows, toolbars, text), one photo filling
// the screen (smooth shapes with sensor noise), or both (an editor beside a photo viewer).
enum class Content { Mixed, Ui, Photo };

// A picture that looks like a desktop screenshot: a flat desktop, windows with title-bar
// gradients, borders and lines of small glyph-like text, a toolbar, and in the mixed kind a
// photo viewer. Deterministic for a given size and kind.
Bitmap ScreenshotPicture(int width, int height, Content content = Content::Mixed);

}  // namespace quill::bench
