#pragma once

#include <stdexcept>
#include <string>

namespace quill {

// An unexpected failure whose message is shown to the user as it stands
// (the standard error box in the GUI, standard error when headless).
class QuillError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
