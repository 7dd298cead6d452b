#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

    // What a clean-up is to do.
    struct CleanUp {
        // Incoming files and pending notes younger than this are left: they may belong to
        // a host still at work.
        int64_t graceSeconds = 0;
        bool unknownObjects = false;  // also remove objects no record or note names
        bool dryRun = false;          // find what would go, remove nothing
        // Remove unknown objects even when the records look like the wrong ones.
        bool force = false;
    };
    // What a clean-up found: the objects it removed (or, on a dry run or a refusal, would
    // have removed), by why they go.
    struct Collected {
        std::vector<std::string> interrupted;  // of pending notes without a record
        std::vector<std::string> unknown;      // no record or note names them
        // Why nothing was removed although unknown objects were found: the records hold no
        // picture, or name none of the objects. Records that are empty, new or another
        // host's would otherwise cost every picture. Empty when nothing was refused.
        std::string refused;
    };
    // Removes what interrupted uploads and removals left: incoming files and the objects of
    // pending notes without a record, and with `unknownObjects` every object of a name the
    // host makes (IsPictureObjectName) that no record or note names. Decides everything
    // before it removes anything, so a refusal removes nothing.
    Collected Collect(const CleanUp& cleanUp);
    bool Ready() { return records_->Reachable() && objects_->Reachable(); }

private:
    std::unique_ptr<RecordStore> records_;
    std::unique_ptr<ObjectStore> objects_;
};

int64_t NowSeconds();

}  // namespace quill::imagehost
