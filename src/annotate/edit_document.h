#pragma once

#include <memory>

#include "annotate/edit_history.h"
#include "support/bitmap.h"

namespace quill {

// An edit as it can be opened again: the picture as it was before anything was drawn on it,
// and the items and the crop over it. An empty crop stands for the whole picture.
struct EditDocument {
    std::shared_ptr<const Bitmap> original;
    DocumentState state;
};

// What the editor ends with on Done: the flattened picture (crop applied) and the items and
// the crop that made it.
struct EditOutcome {
    Bitmap flattened;
    DocumentState state;
};

}  // namespace quill
