#include "imagehost/picture_store.h"

#include <chrono>
#include <limits>
#include <utility>

#include "support/errors.h"

namespace quill::imagehost {

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

PictureStore::PictureStore(std::unique_ptr<RecordStore> records,
                           std::unique_ptr<ObjectStore> objects)
    : records_(std::move(records)), objects_(std::move(objects)) {}

bool PictureStore::Place(const std::string& incomingPath, const PictureRecord& record) {
    try {
        records_->NotePending(record.fileName, NowSeconds());
    } catch (const QuillError&) {
        return false;
    }
    if (!objects_->Put(incomingPath, record.fileName, record.contentType)) {
        try {
            records_->EndPending(record.fileName);
        } catch (const QuillError&) {
            // The note stays for Collect; nothing was placed under it.
        }
        return false;
    }
    try {
        records_->Insert(record);
        return true;
    } catch (const QuillError&) {
    }
    try {
        if (objects_->Remove(record.fileName)) {
            records_->EndPending(record.fileName);
        }
    } catch (const QuillError&) {
        // The note stays, so Collect removes the object.
    }
    return false;
}

std::optional<PictureRecord> PictureStore::FindById(const std::string& id) {
    return records_->FindById(id);
}

std::optional<PictureRecord> PictureStore::FindByDeleteHash(const std::string& hash) {
    return records_->FindByDeleteHash(hash);
}

bool PictureStore::Remove(const std::string& deleteHash) {
    std::optional<PictureRecord> record = records_->Delete(deleteHash, NowSeconds());
    if (!record) {
        return false;
    }
    // A store that cannot remove the object now leaves the note for Collect.
    if (objects_->Remove(record->fileName)) {
        records_->EndPending(record->fileName);
    }
    return true;
}

namespace {

// Why the unknown objects among `listed` must stay: the records look like the wrong ones.
std::string RefusalReason(RecordStore& records, size_t listed, size_t unknown) {
    if (records.CountSince(std::numeric_limits<int64_t>::min()) == 0) {
        return "the records hold no picture";
    }
    if (unknown == listed) {
        return "the records name none of the " + std::to_string(listed) + " pictures stored";
    }
    return {};
}

}  // namespace

PictureStore::Collected PictureStore::Collect(const CleanUp& cleanUp) {
    Collected collected;
    collected.interrupted = records_->PendingWithoutRecord(NowSeconds() - cleanUp.graceSeconds);
    if (cleanUp.unknownObjects) {
        // Listed first, asked after: an object placed while this runs had its note taken
        // before it could be listed, so it is known when asked about.
        size_t listed = 0;
        for (const std::string& name : objects_->List()) {
            if (!IsPictureObjectName(name)) {
                continue;
            }
            ++listed;
            if (!records_->Known(name)) {
                collected.unknown.push_back(name);
            }
        }
        if (!collected.unknown.empty() && !cleanUp.force) {
            collected.refused = RefusalReason(*records_, listed, collected.unknown.size());
        }
    }
    if (cleanUp.dryRun || !collected.refused.empty()) {
        return collected;
    }
    objects_->SweepIncoming(cleanUp.graceSeconds);
    // What could not be removed now is left for the next run, and not reported.
    std::vector<std::string> removed;
    for (const std::string& name : collected.interrupted) {
        if (objects_->Remove(name)) {
            records_->EndPending(name);
            removed.push_back(name);
        }
    }
    collected.interrupted = std::exchange(removed, {});
    for (const std::string& name : collected.unknown) {
        if (objects_->Remove(name)) {
            removed.push_back(name);
        }
    }
    collected.unknown = std::move(removed);
    return collected;
}

}  // namespace quill::imagehost
