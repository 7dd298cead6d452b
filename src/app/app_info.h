#pragma once

namespace quill {

inline constexpr const char* kApplicationTitle = "Quill Uploader v2.52";
inline constexpr const char* kVersionText = "2.52";
// The running version times 100; the version check compares the published number with it.
inline constexpr int kRunningVersion = 252;
// The reverse-DNS application id: the name of the desktop entry, the AppStream component
// and the icon, and the id the desktop matches windows, tray and launcher entry with.
inline constexpr const char* kApplicationId = "org.quilluploader.uploader";

}  // namespace quill
