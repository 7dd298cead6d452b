#pragma once

#include <mutex>
#include <string>

#include "imagehost/record_store.h"

struct sqlite3;

namespace quill::imagehost {

// The records in one SQLite file, for one host process (the embedded default). One
// connection behind a mutex; the schema is brought up to date when the file is opened.
class SqliteRecords : public RecordStore {
public:
    // Without `create`, a file that does not exist is an error rather than a new, empty
    // store.
    explicit SqliteRecords(const std::string& path, bool create = true);
    ~SqliteRecords() override;
    SqliteRecords(const SqliteRecords&) = delete;
    SqliteRecords& operator=(const SqliteRecords&) = delete;

    void NotePending(const std::string& fileName, int64_t now) override;
    void EndPending(const std::string& fileName) override;
    void Insert(const PictureRecord& record) override;
    std::optional<PictureRecord> FindById(const std::string& id) override;
    std::optional<PictureRecord> FindByDeleteHash(const std::string& hash) override;
    std::optional<PictureRecord> Delete(const std::string& deleteHash, int64_t now) override;
    int64_t CountSince(int64_t since) override;
    std::vector<std::string> PendingWithoutRecord(int64_t notedBefore) override;
    bool Known(const std::string& fileName) override;
    bool Reachable() override;

private:
    std::optional<PictureRecord> FindBy(const char* column, const std::string& value);
    void Migrate();
    void Execute(const char* sql);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace quill::imagehost
