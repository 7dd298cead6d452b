/*
 * Names error kinds and builds file errors: an errno value becomes strerror's text, and both
 * constructors put the path after the reason.
 */
#include "support/errors.h"

#include <cstring>

namespace quill {

const char* ErrorKindName(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::Other:
            return "other";
        case ErrorKind::File:
            return "file";
        case ErrorKind::Corrupt:
            return "corrupt";
        case ErrorKind::TooLarge:
            return "too large";
        case ErrorKind::Unsupported:
            return "unsupported";
        case ErrorKind::OutOfMemory:
            return "out of memory";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    return "unknown";
}

FileError::FileError(const std::string& path, const std::string& what)
    : QuillError(what + ": " + path, ErrorKind::File), path_(path) {}

FileError::FileError(const std::string& path, int errnoValue)
    : FileError(path, std::string(std::strerror(errnoValue))) {}

}  // namespace quill
