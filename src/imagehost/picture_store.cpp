#include "imagehost/picture_store.h"

#include <chrono>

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

PictureStore::Collected PictureStore::Collect(int64_t graceSeconds, bool unknownObjects) {
    Collected collected;
    objects_->SweepIncoming(graceSeconds);
    for (const std::string& name : records_->PendingWithoutRecord(NowSeconds() - graceSeconds)) {
        if (objects_->Remove(name)) {
            records_->EndPending(name);
            ++collected.pending;
        }
    }
    if (!unknownObjects) {
        return collected;
    }
    // Listed first, asked after: an object placed while this runs had its note taken before
    // it could be listed, so it is known when asked about.
    for (const std::string& name : objects_->List()) {
        if (!records_->Known(name) && objects_->Remove(name)) {
            ++collected.unknown;
        }
    }
    return collected;
}

}  // namespace quill::imagehost
