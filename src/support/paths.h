#pragma once

#include <string>

namespace quill {

// Path and file-name rules shared by the queue, the upload path, the picture work and the
// headless mode. Paths are plain text with "/" separators; nothing here touches the disk.

// The path with "/" appended when it is not empty and does not already end in one.
std::string WithTrailingSlash(const std::string& path);

// The folder part of a path with its trailing "/"; empty for a bare file name.
std::string FolderOf(const std::string& path);

// The last element of a path (everything after the last "/").
std::string FileNameOf(const std::string& path);

// The extension of the last element, from its last dot, in lower case (".png"); empty when
// the name has no dot.
std::string LowerExtension(const std::string& path);

// Whether the file is a picture the program takes: ".jpg", ".png", ".gif" or ".bmp" in any
// letter case.
bool HasPictureExtension(const std::string& path);

}  // namespace quill
