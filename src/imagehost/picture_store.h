#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "imagehost/object_store.h"
#include "imagehost/record_store.h"

namespace quill::imagehost {

// The host's pictures: records in a RecordStore, bytes in an ObjectStore, and the order of
// steps between the two that keeps them in step across crashes. An object exists without a
// record only while a pending note names it: the note is taken before the object is placed
// and ends with the record's filing (one transaction); removal deletes the record and takes
// the note together, then removes the object, then ends the note. So whatever a crash
// leaves is an incoming file, a pending note without a record, or (when the records were
// lost) an object nobody knows; Collect finds all three.
class PictureStore {
public:
    PictureStore(std::unique_ptr<RecordStore> records, std::unique_ptr<ObjectStore> objects);

    std::string IncomingPath() { return objects_->IncomingPath(); }
    // Places the received file as `record`'s object and files the record; false when either
    // failed (nothing is left behind then but the incoming file, which the caller removes).
    bool Place(const std::string& incomingPath, const PictureRecord& record);
    std::optional<PictureRecord> FindById(const std::string& id);
    std::optional<PictureRecord> FindByDeleteHash(const std::string& hash);
    // Removes the record and its object; false when there was no record.
    bool Remove(const std::string& deleteHash);
    int64_t CountSince(int64_t since) { return records_->CountSince(since); }
    ObjectStore& objects() { return *objects_; }
    RecordStore& records() { return *records_; }

    struct Collected {
        size_t pending = 0;  // objects of pending notes without a record
        size_t unknown = 0;  // objects no record or note names
    };
    // Removes what interrupted uploads and removals left: incoming files and pending notes
    // older than `graceSeconds` (younger ones may belong to a host still at work), and,
    // with `unknownObjects`, every object that no record or note names.
    Collected Collect(int64_t graceSeconds, bool unknownObjects);
    bool Ready() { return records_->Reachable() && objects_->Reachable(); }

private:
    std::unique_ptr<RecordStore> records_;
    std::unique_ptr<ObjectStore> objects_;
};

int64_t NowSeconds();

}  // namespace quill::imagehost
