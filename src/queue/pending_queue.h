#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/locale.h"
#include "upload/upload_request.h"

namespace quill {

struct PendingEntry {
    std::string path;            // exactly as queued
    std::string sizeText;        // FormatFileSize at queuing time; empty when it could not be read
    UploadChoices choices = {};  // what the file is sent with (upload/upload_request.h)
};

// Told about every change of the queue, so a view can follow it entry by entry.
class PendingQueueObserver {
public:
    virtual ~PendingQueueObserver() = default;
    virtual void EntryAdded(const PendingEntry& entry) = 0;
    virtual void SizeSet(size_t index, const std::string& sizeText) = 0;
    virtual void FirstTaken() = 0;
    virtual void Cleared() = 0;
};

// The first-in-first-out list of files waiting for upload. Held in memory only.
class PendingQueue {
public:
    // `decimalSeparator` is the locale's, read once (see DecimalSeparatorOf).
    explicit PendingQueue(std::string decimalSeparator);

    // The locale's decimal separator, "," when it cannot be read.
    static std::string DecimalSeparatorOf(const Locale& locale);

    // Queues a picture (HasPictureExtension) with the choices it goes with and returns true;
    // any other file is left out silently. The size is read after the entry is appended:
    // when it cannot be read the entry stays without a size and FileError is thrown.
    bool AddFileToList(const std::string& path, const UploadChoices& choices = {});

    // Removes and returns the oldest entry as a request.
    std::optional<UploadRequest> TakeFirst();
    void Clear();
    // The selector's entry `word` goes away (its uploader is being removed): the waiting
    // files that leave their service to the selector stay with `word`.
    void PinSelectorService(const std::string& word);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<PendingEntry>& entries() const { return entries_; }

    void SetObserver(PendingQueueObserver* observer) { observer_ = observer; }

private:
    std::string decimalSeparator_;
    std::vector<PendingEntry> entries_;
    PendingQueueObserver* observer_ = nullptr;
};

}  // namespace quill
