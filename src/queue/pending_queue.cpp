/*
 * Keeps the in-memory list of queued pictures and reports each change to the optional observer. An
 * addition sends EntryAdded and then SizeSet, a removal sends FirstTaken, and Clear sends Cleared.
 * The size text is formatted once, at queuing, with the decimal separator fixed at construction.
 */
#include "queue/pending_queue.h"

#include <cerrno>

#include "support/errors.h"
#include "support/file_size.h"
#include "support/paths.h"

namespace quill {

PendingQueue::PendingQueue(std::string decimalSeparator)
    : decimalSeparator_(std::move(decimalSeparator)) {}

std::string PendingQueue::DecimalSeparatorOf(const Locale& locale) {
    auto separator = locale.DecimalSeparator();
    // An unreadable or empty separator falls back to ",".
    return separator && !separator->empty() ? *separator : ",";
}

bool PendingQueue::AddFileToList(const std::string& path, const UploadChoices& choices) {
    if (!HasPictureExtension(path)) {
        return false;
    }
    entries_.push_back({path, "", choices});
    if (observer_ != nullptr) {
        observer_->EntryAdded(entries_.back());
    }
    // errno is reset so that a failure which leaves it untouched is reported as EIO instead of a
    // stale code.
    errno = 0;
    const int64_t size = FileSize64(path);
    // When this throws, the entry stays queued with an empty sizeText, and the observer has
    // already seen it added.
    if (size < 0) {
        throw FileError(path, errno != 0 ? errno : EIO);
    }
    entries_.back().sizeText = FormatFileSize(static_cast<uint64_t>(size), decimalSeparator_);
    if (observer_ != nullptr) {
        observer_->SizeSet(entries_.size() - 1, entries_.back().sizeText);
    }
    return true;
}

std::optional<UploadRequest> PendingQueue::TakeFirst() {
    if (entries_.empty()) {
        return std::nullopt;
    }
    // The path and choices are moved out before the front entry is erased.
    UploadRequest request{std::move(entries_.front().path), std::move(entries_.front().choices)};
    entries_.erase(entries_.begin());
    if (observer_ != nullptr) {
        observer_->FirstTaken();
    }
    return request;
}

void PendingQueue::PinSelectorService(const std::string& word) {
    for (PendingEntry& entry : entries_) {
        // Only entries that leave their service to the selector take `word`; an entry that names a
        // service keeps it.
        if (!entry.choices.service) {
            entry.choices.service = word;
        }
    }
}

void PendingQueue::Clear() {
    entries_.clear();
    if (observer_ != nullptr) {
        observer_->Cleared();
    }
}

}  // namespace quill
