#pragma once

#include <optional>
#include <vector>

#include "annotate/annotation.h"
#include "annotate/canvas.h"
#include "annotate/hit_test.h"
#include "support/bitmap.h"
#include "support/geometry.h"

namespace quill {

// Everything one paint shows, borrowed from the session for the call.
struct Scene {
    const Bitmap* picture = nullptr;
    const std::vector<Annotation>* items = nullptr;
    std::optional<Annotation> draft;  // the item being drawn
    // Decorations.
    std::vector<Grip> grips;    // the selection's
    int gripSize = 8;           // a grip's side, also the scale of the other marks
    std::optional<Rect> caret;  // while a text is being typed
    Rgba caretColour;
    std::optional<Rect> crop;         // shown (dimmed outside) when set
    std::vector<Rect> textSelection;  // the selected part of the text being typed
    std::vector<Rect> composing;      // an input method's composition, underlined
    // The picture with the covers among the items applied (redaction.h); null when the
    // canvas holds them already (the flattened copy) or there are none.
    const Bitmap* covered = nullptr;
};

// One item as it looks. A cover (redaction.h) is drawn as it is being dragged out: a
// redaction in its colour, a pixelated or blurred area as its outline.
void DrawItem(Canvas& canvas, const Annotation& item);

// The picture within `area`, the covers' pixels from `covered`, the other items meeting
// `area` in order and the draft; with `decorations` then the dimmed outside of the crop and
// its outline, the grips, the caret, the text's selection and the composition's underline.
void RenderScene(Canvas& canvas, const Scene& scene, const Rect& area, bool decorations,
                 const TextMetrics& metrics);

// The width of the decorations' lines for grips of `gripSize`.
int DecorationLineWidth(int gripSize);

}  // namespace quill
