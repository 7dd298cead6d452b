#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "imagehost/generated_names.h"

namespace quill::imagehost {

struct PictureRecord {
    std::string id;          // 32 hex digits, generated
    std::string deleteHash;  // 32 hex digits, generated
    std::string fileName;    // id + extension: the object's name in the picture store
    std::string contentType;
    std::string service;  // "imgur" or "imageshack"
    // As the client named it, kept as StorableText (stored_text.h); shown escaped, never
    // used as a path.
    std::string originalName;
    uint64_t size = 0;
    int64_t created = 0;  // seconds since 1970
};

// Where the host keeps its records: the pictures, and the pending notes that name every
// object that may exist without a record (being placed, or being removed). Every operation
// is atomic on its own, also between processes sharing the records; implementations bind
// every value and throw QuillError when the records cannot be reached.
class RecordStore {
public:
    virtual ~RecordStore() = default;

    // Notes that an object named `fileName` is about to be placed or removed.
    virtual void NotePending(const std::string& fileName, int64_t now) = 0;
    virtual void EndPending(const std::string& fileName) = 0;
    // Files the record and ends its pending note, together. Throws when the id, the removal
    // hash or the name is taken.
    virtual void Insert(const PictureRecord& record) = 0;
    virtual std::optional<PictureRecord> FindById(const std::string& id) = 0;
    virtual std::optional<PictureRecord> FindByDeleteHash(const std::string& hash) = 0;
    // Deletes the record and notes its object as pending, together; returns the record, or
    // nothing when there was none (also when another caller removed it first).
    virtual std::optional<PictureRecord> Delete(const std::string& deleteHash, int64_t now) = 0;
    virtual int64_t CountSince(int64_t since) = 0;
    // Pending names without a record, noted at `notedBefore` or earlier.
    virtual std::vector<std::string> PendingWithoutRecord(int64_t notedBefore) = 0;
    // Whether a record or a pending note names `fileName`.
    virtual bool Known(const std::string& fileName) = 0;
    // Whether the records answer now (for the readiness check); never throws.
    virtual bool Reachable() = 0;
};

}  // namespace quill::imagehost
