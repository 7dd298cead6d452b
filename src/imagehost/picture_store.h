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
class PictureStore {
public:
    explicit PictureStore(const std::string& dataFolder);
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    std::string PicturesFolder() const { return picturesFolder_; }
    void Insert(const PictureRecord& record);
    std::optional<PictureRecord> FindById(const std::string& id);
    std::optional<PictureRecord> FindByDeleteHash(const std::string& hash);
    // Removes the record and its file; false when there was none.
    bool Remove(const std::string& deleteHash);
    int64_t CountSince(int64_t since);

private:
    std::optional<PictureRecord> FindBy(const char* column, const std::string& value);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string picturesFolder_;
};

// 32 random hex digits from the system's random source.
std::string RandomHex32();

}  // namespace quill::imagehost
