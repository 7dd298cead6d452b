#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_grabber.h"
#include "support/bitmap.h"

namespace quill {

// An output as a Wayland compositor lays it out: its place and size in logical pixels and
// how many device pixels it has per logical pixel.
struct LogicalOutput {
    std::string name;
    Rect logical;
    double scale = 1.0;
    bool primary = false;
};

// The largest scale of the layout (1 for an empty one): the screenshot portal draws the
// whole logical layout at that scale.
double PictureScale(const std::vector<LogicalOutput>& outputs);

// Where each output lies in the portal's picture: its logical rectangle, moved so that the
// layout's top-left corner is the picture's origin, times the largest scale. Edges are
// rounded, not sizes, so neighbouring outputs stay neighbours.
std::vector<Monitor> PictureMonitors(const std::vector<LogicalOutput>& outputs);

// `rect`, given in a layout of layoutWidth x layoutHeight, in a picture of another size: a
// portal whose scale differs from the toolkit's (fractional scales) draws the same layout
// larger or smaller. Edges are scaled and rounded; equal sizes keep `rect` as it is.
Rect ScaleToPicture(const Rect& rect, int layoutWidth, int layoutHeight, int pictureWidth,
                    int pictureHeight);

// Copies `rect` of `picture` (three or four channels; alpha dropped) into `buffer` as 32-bit
// blue, green, red, unused pixels and returns them; the pixels live in `buffer`. Throws
// CaptureError when `rect` is not inside the picture.
ScreenPixels CutToBgrx(const Bitmap& picture, const Rect& rect, std::vector<uint8_t>& buffer);

}  // namespace quill
