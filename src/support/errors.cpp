#include "support/errors.h"

#include <cstring>

namespace quill {

FileError::FileError(const std::string& path, const std::string& what)
    : QuillError(what + ": " + path), path_(path) {}

FileError::FileError(const std::string& path, int errnoValue)
    : FileError(path, std::string(std::strerror(errnoValue))) {}

}  // namespace quill
