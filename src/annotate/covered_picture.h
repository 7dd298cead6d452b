#pragma once

#include <optional>
#include <vector>

#include "annotate/annotation.h"
#include "support/bitmap.h"
#include "support/geometry.h"

namespace quill {

// The picture with its covers (redaction.h) applied within the crop, for the view: made
// again only when the covers or the crop change, and not at all while there are none.
class CoveredPicture {
public:
    // The covered copy for these items and crop; null when no item is a cover.
    const Bitmap* For(const Bitmap& picture, const std::vector<Annotation>& items,
                      const Rect& crop);

    // The pixels that may differ from the copy last made: every region of the covers then
    // and now (a pixelation reads its ring, which another cover may have changed). Empty
    // when the covers and the crop are the same.
    Rect Stale(const std::vector<Annotation>& items, const Rect& crop) const;

private:
    std::vector<Annotation> covers_;
    Rect crop_;
    std::optional<Bitmap> copy_;
};

}  // namespace quill
