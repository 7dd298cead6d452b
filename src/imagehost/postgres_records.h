#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "imagehost/record_store.h"

struct pg_conn;

namespace quill::imagehost {

// The records in PostgreSQL, shared by any number of host processes. A fixed pool of
// connections; every statement is one atomic statement with bound parameters. The schema
// is brought up to date at start under an advisory lock, so hosts starting together
// migrate once. Every wait is bounded: for a free connection, for connecting, for an
// answer (the server also ends statements that run too long), so a database that stops
// answering turns into errors rather than workers held for ever.
class PostgresRecords : public RecordStore {
public:
    // `conninfo`: a postgresql:// address or key=value settings, as libpq takes them.
    PostgresRecords(const std::string& conninfo, size_t poolSize);
    ~PostgresRecords() override;
    PostgresRecords(const PostgresRecords&) = delete;
    PostgresRecords& operator=(const PostgresRecords&) = delete;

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

    class Lease;
    struct Result;

private:
    using Clock = std::chrono::steady_clock;
    Result Run(const char* sql, const std::vector<std::string>& values, Clock::time_point deadline);
    Result Run(const char* sql, const std::vector<std::string>& values);
    pg_conn* Acquire(Clock::time_point deadline);
    void Return(pg_conn* connection);
    void Migrate();

    std::string conninfo_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<pg_conn*> idle_;
    std::vector<pg_conn*> all_;
};

}  // namespace quill::imagehost
