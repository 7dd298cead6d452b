#pragma once

#include <stdexcept>
#include <string>

namespace quill {

// What went wrong, for callers and tests that must tell failures apart; the message is
// what the user reads.
enum class ErrorKind {
    Other,
    File,         // a file could not be opened, read or written
    Corrupt,      // bytes that are not a valid file of their type (truncated, bad checksum, ...)
    TooLarge,     // a size beyond the program's limits
    Unsupported,  // a valid file of a variant the program does not read
    OutOfMemory,
};

// Names the kind ("corrupt", "too large", ...), for test output and logs.
const char* ErrorKindName(ErrorKind kind);

// An unexpected failure whose message is shown to the user as it stands
// (the standard error box in the GUI, standard error when headless).
class QuillError : public std::runtime_error {
public:
    explicit QuillError(const std::string& what, ErrorKind kind = ErrorKind::Other)
        : std::runtime_error(what), kind_(kind) {}
    explicit QuillError(const char* what, ErrorKind kind = ErrorKind::Other)
        : std::runtime_error(what), kind_(kind) {}

    ErrorKind kind() const { return kind_; }

private:
    ErrorKind kind_;
};

// A file that could not be opened, read or written.
class FileError : public QuillError {
public:
    FileError(const std::string& path, const std::string& what);
    FileError(const std::string& path, int errnoValue);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace quill
