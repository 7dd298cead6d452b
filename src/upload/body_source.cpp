/*
 * Feeds a request body from a list of parts: literal text copied from memory, and files read in
 * place. It tracks how far into each part reading has got. The total size is summed as parts are
 * added, and Read walks the parts in order, moving to the next only once one is finished.
 */
#include "upload/body_source.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/errors.h"

namespace quill {

ComposedBody::ComposedBody() = default;

// The body owns each file it opened and closes it here.
ComposedBody::~ComposedBody() {
    for (Part& part : parts_) {
        if (part.file != nullptr) {
            std::fclose(part.file);
        }
    }
}

void ComposedBody::AddText(std::string bytes) {
    Part part;
    part.size = bytes.size();
    part.text = std::move(bytes);
    size_ += part.size;
    parts_.push_back(std::move(part));
}

void ComposedBody::AddFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw FileError(path, errno);
    }
    struct stat st {};
    // Only a regular file has a size that can be announced up front; a directory or pipe is
    // refused.
    if (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
        // When fstat succeeded but the file is not regular, errno may be 0, and EINVAL is reported
        // instead.
        int error = errno != 0 ? errno : EINVAL;
        std::fclose(file);
        throw FileError(path, error);
    }
    Part part;
    part.path = path;
    part.file = file;
    part.size = static_cast<uint64_t>(st.st_size);
    size_ += part.size;
    parts_.push_back(std::move(part));
}

size_t ComposedBody::Read(char* out, size_t max) {
    size_t written = 0;
    while (written < max && current_ < parts_.size()) {
        Part& part = parts_[current_];
        // Finished parts, empty ones included, are skipped. The loop ends when `max` is filled or
        // every part is done, so 0 comes back only at the end.
        if (part.done == part.size) {
            ++current_;
            continue;
        }
        written += ReadPart(part, out + written, max - written);
    }
    return written;
}

size_t ComposedBody::ReadPart(Part& part, char* out, size_t max) {
    // A read never crosses into the next part's bytes on its own; Read continues there.
    size_t n = static_cast<size_t>(std::min<uint64_t>(max, part.size - part.done));
    if (part.file == nullptr) {
        std::memcpy(out, part.text.data() + part.done, n);
    } else if (std::fread(out, 1, n, part.file) != n) {
        // The announced length can no longer be kept: end the request rather than send
        // a body that does not match it.
        throw FileError(part.path,
                        std::ferror(part.file) != 0 ? "read error" : "the file became shorter");
    }
    part.done += n;
    return n;
}

}  // namespace quill
