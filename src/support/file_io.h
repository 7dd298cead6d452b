#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "support/huge_pages.h"

namespace quill {

// Reads a whole file; throws FileError when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

// A whole file read into memory that is not cleared first, for large files read once (a
// picture to decode): no page is written twice. Unlike MappedFile, safe on any file: a file
// that shrinks or grows meanwhile is read as it was. Throws FileError when it cannot be
// opened or read.
class FileContents {
public:
    explicit FileContents(const std::string& path);
    std::string_view bytes() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<char[], FreeDeleter> data_;
    size_t size_ = 0;
};

// A whole file mapped read-only into memory: its bytes without a copy (large files are read
// at memory speed). The file must not shrink while mapped, so use it only for files this
// program owns. Throws FileError when it cannot be opened or mapped.
class MappedFile {
public:
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
};

// Replaces `path` with `bytes` so that a crash leaves either the old or the new file whole:
// the bytes go to a temporary file in the same folder, are flushed to disk, and the
// temporary file is renamed over `path`. The temporary file is made owner-only; a new file
// gets `mode` (before the umask), an existing file keeps its permissions, except that a
// `mode` without access for group and others (0600) leaves the file without it, whatever
// the older copy allowed. Temporary files that killed saves of `path` left behind are
// removed first. Throws FileError.
// With `Flush::No` nothing is forced to disk: the file is still replaced whole or not at all
// while the system runs, for files that need not outlive a power loss (temporary files).
enum class Flush { ToDisk, No };
void WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned mode = 0644,
                     Flush flush = Flush::ToDisk);

}  // namespace quill
