#include "imagehost/upload_body.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "support/errors.h"

namespace quill::imagehost {

namespace {
constexpr size_t kMaxFieldBytes = 4096;
constexpr size_t kMaxFormFields = 32;
constexpr size_t kMaxFormFieldsBytes = 64 * 1024;
}  // namespace

Incoming::Incoming(std::string path, uint64_t limit) : path_(std::move(path)), limit_(limit) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) {
        throw FileError(path_, errno);
    }
    // Bodies arrive in pieces of a few kilobytes: written out in larger steps.
    std::setvbuf(file_, nullptr, _IOFBF, size_t{64} << 10);
}

Incoming::~Incoming() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    // Gone already when the store took it.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

bool Incoming::Write(const char* data, size_t length) {
    if (size_ + length > limit_) {
        tooLarge_ = true;
        return false;
    }
    if (head_.size() < 16) {
        head_.append(data, std::min(length, 16 - head_.size()));
    }
    if (std::fwrite(data, 1, length, file_) != length) {
        writeFailed_ = true;
        return false;
    }
    size_ += length;
    return true;
}

bool Incoming::Finish() {
    // Starts writing the picture out now, so that it is on its way while the upload's
    // pending note is committed; the store still waits for it before the record.
    if (std::fflush(file_) == 0) {
        ::sync_file_range(::fileno(file_), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return !writeFailed_ && closed;
}

bool FormFields::Begin(const std::string& name) {
    if (++parts_ > kMaxFormFields) {
        tooLarge_ = true;
        return false;
    }
    current_ = &values_[name];
    return true;
}

bool FormFields::Append(const char* data, size_t length) {
    if (current_->size() + length > kMaxFieldBytes || bytes_ + length > kMaxFormFieldsBytes) {
        tooLarge_ = true;
        return false;
    }
    current_->append(data, length);
    bytes_ += length;
    return true;
}

std::string FormFields::Value(const std::string& name) const {
    const auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
}

}  // namespace quill::imagehost
