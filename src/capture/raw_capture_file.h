#pragma once

#include <string>
#include <string_view>

#include "platform/screen_grabber.h"

namespace quill {

// Writes the `crop` rectangle of `picture` to a new file at `path` as a 32-bit top-down
// bitmap file whose rows are the grabbed BGRX bytes as they stand: one header and the rows
// straight from the grab buffer, so the raw file costs no more than the bytes it holds. A
// file that exists is never replaced: a taken path gives the same name in a folder of its
// own (CreateNewFile). Returns the path written. Throws FileError, or CaptureError for a
// crop outside the picture.
std::string WriteRawCapture(const std::string& path, const ScreenPixels& picture, const Rect& crop);

// Writes `bytes` to a new file at `path` (or in its place, as above) without waiting for
// the disk: raw captures live only until they are processed. Returns the path written.
// Throws FileError.
std::string WriteCaptureFile(const std::string& path, std::string_view bytes);

}  // namespace quill
