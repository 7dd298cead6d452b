#pragma once

#include <string>

namespace quill {

// The SHA-256 of the file's bytes in lower-case hexadecimal (64 digits). Throws FileError
// when the file cannot be opened or read.
std::string Sha256OfFile(const std::string& path);

}  // namespace quill
