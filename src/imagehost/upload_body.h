#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

namespace quill::imagehost {

// An upload being received, written to a hidden file in the pictures folder (removed
// again unless it is kept). Writes stop at the size limit or at the first failed write.
class Incoming {
public:
    // Throws FileError when the file cannot be made.
    Incoming(std::string path, uint64_t limit);
    ~Incoming();
    Incoming(const Incoming&) = delete;
    Incoming& operator=(const Incoming&) = delete;

    bool Write(const char* data, size_t length);
    // Writes out what is buffered; false when any write failed on the way.
    bool Finish();
    const std::string& path() const { return path_; }
    bool tooLarge() const { return tooLarge_; }
    bool writeFailed() const { return writeFailed_; }
    uint64_t size() const { return size_; }
    // The first bytes, by which the picture's kind is told.
    const std::string& head() const { return head_; }

private:
    std::string path_;
    uint64_t limit_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
    bool tooLarge_ = false;
    bool writeFailed_ = false;
    std::string head_;
};

// The plain fields of an upload form as they arrive. The host reads only the key, so a form
// is held to a few small ones: at most 32 parts of at most 4 KiB each and 64 KiB together; a
// form that sends more is refused as soon as it does, however long it says it is.
class FormFields {
public:
    // Starts the next plain part; false when the form has too many.
    bool Begin(const std::string& name);
    bool Append(const char* data, size_t length);
    std::string Value(const std::string& name) const;
    bool tooLarge() const { return tooLarge_; }

private:
    std::map<std::string, std::string> values_;
    std::string* current_ = nullptr;
    size_t parts_ = 0;
    size_t bytes_ = 0;
    bool tooLarge_ = false;
};

}  // namespace quill::imagehost
