#pragma once

#include <string>

namespace quill {

// Moves a file that could not be read out of the way without replacing anything:
// "folder/Name.ext" becomes "folder/Name.unreadable-N.ext" with the first free N. Returns the
// new path, or an empty text when `path` no longer exists. Throws FileError.
std::string KeepAside(const std::string& path);

}  // namespace quill
