/*
 * Holds the files waiting for upload together with their displayed sizes, and reports each change
 * to an optional observer so that a list view can mirror the queue step by step.
 */
#include "app/pending_queue.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "support/errors.h"
#include "support/file_size.h"

namespace quill {

// Only the last path component is examined and case is ignored: "/a.png/photo" has no extension
// and is rejected, while "/x/Shot.PNG" gives ".png" and is accepted.
bool HasPictureExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".jpg" || ext == ".png" || ext == ".gif" || ext == ".bmp";
}

PendingQueue::PendingQueue(std::string decimalSeparator)
    : decimalSeparator_(std::move(decimalSeparator)) {}

std::string PendingQueue::DecimalSeparatorOf(const Locale& locale) {
    auto separator = locale.DecimalSeparator();
    // An absent or empty separator from the locale falls back to ",".
    return separator && !separator->empty() ? *separator : ",";
}

bool PendingQueue::AddFileToList(const std::string& path) {
    if (!HasPictureExtension(path)) {
        return false;
    }
    // The entry is added and announced with an empty size text before its size is read; if reading
    // the size throws, the entry stays queued without a size.
    entries_.push_back({path, ""});
    if (observer_ != nullptr) {
        observer_->EntryAdded(entries_.back());
    }
    // errno is cleared first so that a failure that leaves errno untouched is reported as EIO
    // rather than as a stale error from an earlier call.
    errno = 0;
    const int64_t size = FileSize64(path);
    if (size < 0) {
        throw FileError(path, errno != 0 ? errno : EIO);
    }
    entries_.back().sizeText = FormatFileSize(static_cast<uint64_t>(size), decimalSeparator_);
    if (observer_ != nullptr) {
        observer_->SizeSet(entries_.size() - 1, entries_.back().sizeText);
    }
    return true;
}

std::optional<std::string> PendingQueue::TakeFirst() {
    if (entries_.empty()) {
        return std::nullopt;
    }
    std::string path = std::move(entries_.front().path);
    entries_.erase(entries_.begin());
    if (observer_ != nullptr) {
        observer_->FirstTaken();
    }
    return path;
}

void PendingQueue::Clear() {
    // Cleared is sent even when the list was already empty.
    entries_.clear();
    if (observer_ != nullptr) {
        observer_->Cleared();
    }
}

}  // namespace quill
