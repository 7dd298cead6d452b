#pragma once

namespace quill {

inline constexpr const char* kApplicationTitle = "Quill Uploader v2.52";
// The running version times 100; the version check compares the published number with it.
inline constexpr int kRunningVersion = 252;

}  // namespace quill
