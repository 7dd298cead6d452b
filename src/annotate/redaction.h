#pragma once

#include <vector>

#include "annotate/annotation.h"
#include "support/bitmap.h"
#include "support/geometry.h"

namespace quill {

// Covers change the picture's own pixels instead of drawing over them: redact (a rectangle
// or a brush stroke of solid colour), pixelate and the opt-in blur. They are applied to the
// picture before every other item is drawn, so marks stay visible on top of them.
bool IsCover(Annotation::Shape shape);
// Redact, pixelate and blur: two opposite corners, resized like a rectangle.
bool IsCoverRectangle(Annotation::Shape shape);

// The pixels a cover may change, in picture coordinates (empty for other items).
Rect CoverRegion(const Annotation& item);

// Applies the covers among `items` to `pixels`, whose pixel (0, 0) is the picture's pixel
// `origin`: the redactions first, then the others in order; a pixelation reads no ring side
// that reaches into a blur or into a pixelation after it. Each cover changes only pixels inside
// both its region and `within` (picture coordinates, inside the bitmap), and reads no pixel outside
// `within`:
// - redact writes its colour, made opaque, and reads nothing;
// - pixelate reads only the one-pixel ring just outside its region (the sides of the ring
//   inside `within`), never a pixel inside the region: two pictures that differ only
//   inside it give the same blocks. With no side of the ring inside `within` the blocks
//   are a grey pattern set by the region's place;
// - blur averages pixels inside its region: what it covers can often be read back.
void ApplyCovers(Bitmap& pixels, Point origin, const Rect& within,
                 const std::vector<Annotation>& items);

}  // namespace quill
