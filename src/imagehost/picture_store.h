#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace quill::imagehost {

struct PictureRecord {
    std::string id;          // 32 hex digits, generated
    std::string deleteHash;  // 32 hex digits, generated
    std::string fileName;    // id + extension, inside the pictures folder
    std::string contentType;
    std::string service;       // "imgur" or "imageshack"
    std::string originalName;  // as the client named it; shown escaped, never used as a path
    uint64_t size = 0;
    int64_t created = 0;  // seconds since 1970
};

// The host's records in SQLite (data folder/imagehost.sqlite3) and the pictures as files
// in data folder/pictures/. Every statement binds its values. Safe across threads.
//
// A picture arrives in a hidden incoming file. Before it is renamed to its own name, that
// name is noted as pending; the record and the end of the pending note are one
// transaction. Removal notes the name as pending in the transaction that deletes the
// record. So after a crash at any point, the start-up sweep knows every file that has no
// record: incoming files, and pending names without a record.
class PictureStore {
public:
    // Opens or creates the store and sweeps what an interrupted run left behind.
    explicit PictureStore(const std::string& dataFolder);
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    std::string PicturesFolder() const { return picturesFolder_; }
    // A new hidden path in the pictures folder for an upload being received.
    std::string IncomingPath() const;
    // Notes that `fileName` is about to be placed in the pictures folder.
    void Reserve(const std::string& fileName);
    // Ends a reservation whose file was not placed.
    void Release(const std::string& fileName);
    // Files the record of a placed picture and ends its reservation.
    void Insert(const PictureRecord& record);
    std::optional<PictureRecord> FindById(const std::string& id);
    std::optional<PictureRecord> FindByDeleteHash(const std::string& hash);
    // Removes the record and its file; false when there was none.
    bool Remove(const std::string& deleteHash);
    int64_t CountSince(int64_t since);

private:
    std::optional<PictureRecord> FindBy(const char* column, const std::string& value);
    void Sweep();
    void Execute(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string picturesFolder_;
};

// 32 random hex digits from the system's random source.
std::string RandomHex32();

}  // namespace quill::imagehost
