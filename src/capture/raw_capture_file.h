#pragma once

#include <string>
#include <string_view>

#include "platform/screen_grabber.h"

namespace quill {

// Writes the `crop` rectangle of `picture` to `path` (replacing a file of that name) as a
// 32-bit top-down bitmap file whose rows are the grabbed BGRX bytes as they stand: one
// header and the rows straight from the grab buffer, so the raw file costs no more than
// the bytes it holds. Throws FileError, or CaptureError for a crop outside the picture.
void WriteRawCapture(const std::string& path, const ScreenPixels& picture, const ScreenRect& crop);

// Writes `bytes` to `path` (replacing a file of that name) without waiting for the disk:
// raw captures live only until they are processed. Throws FileError.
void WriteCaptureFile(const std::string& path, std::string_view bytes);

}  // namespace quill
