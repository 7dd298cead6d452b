#pragma once

#include <QImage>

#include "annotate/editor_session.h"

namespace quill {

// The session's document as one picture at the picture's own resolution, the crop applied.
// `picture` is the session's picture as ToPaintableImage made it.

// A new image; `picture` stays as it is (a copy to save or copy while editing goes on).
QImage FlattenCopy(const EditorSession& session, const QImage& picture);

// Draws the items onto `picture` itself, then returns the crop's pixels: no copy of the
// whole picture beyond the result, for when the editor is done with it.
Bitmap FlattenInPlace(const EditorSession& session, QImage& picture);

}  // namespace quill
