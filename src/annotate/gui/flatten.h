#pragma once

#include "annotate/editor_session.h"

namespace quill {

// The session's document as one picture at the picture's own resolution: the crop's pixels
// of the picture, the covers applied to them (redaction.h), with the other items drawn on
// them. The result is the only copy made; the session and its picture stay as they are.
Bitmap Flatten(const EditorSession& session);

}  // namespace quill
