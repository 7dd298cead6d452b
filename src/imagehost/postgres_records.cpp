#include "imagehost/postgres_records.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>

#include "imagehost/stored_text.h"
#include "support/errors.h"

namespace quill::imagehost {

struct PostgresRecords::Result {
    struct Clear {
        void operator()(PGresult* r) const { PQclear(r); }
    };
    std::unique_ptr<PGresult, Clear> result;

    int Rows() const { return PQntuples(result.get()); }
    std::string Text(int row, int column) const { return PQgetvalue(result.get(), row, column); }
    int64_t Number(int row, int column) const { return std::stoll(Text(row, column)); }
};

// A pooled connection, handed back when it goes out of scope.
class PostgresRecords::Lease {
public:
    Lease(PostgresRecords& owner, Clock::time_point deadline)
        : owner_(owner), connection_(owner.Acquire(deadline)) {}
    ~Lease() { owner_.Return(connection_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pg_conn* get() const { return connection_; }

private:
    PostgresRecords& owner_;
    pg_conn* connection_;
};

namespace {

// How long the records may keep a request waiting. libpq waits for ever by default; a
// database that stops answering would hold every worker that touches it. The server ends
// a statement before the host stops waiting for its answer, so a merely slow statement
// leaves a connection that can be used again. (Settings in the --database address
// override the first two.)
constexpr const char* kConnectTimeoutSeconds = "5";
constexpr const char* kServerOptions = "-c statement_timeout=10000";  // milliseconds
// For a free connection, a connection made anew and the answer together.
constexpr std::chrono::seconds kStatementWait{15};
// The readiness check answers within a few seconds: probes give up long before that.
constexpr std::chrono::seconds kReadinessWait{3};

constexpr const char* kColumns =
    "id, delete_hash, file_name, content_type, service, original_name, size, created";

// The key of the advisory lock that hosts take while they migrate the schema.
constexpr const char* kMigrationLock = "SELECT pg_advisory_lock(7261841570113)";
constexpr const char* kMigrationUnlock = "SELECT pg_advisory_unlock(7261841570113)";

// Each step brings the schema from its index to the next version.
constexpr const char* kMigrations[] = {
    "CREATE TABLE pictures ("
    " id text PRIMARY KEY, delete_hash text UNIQUE NOT NULL,"
    " file_name text UNIQUE NOT NULL, content_type text NOT NULL,"
    " service text NOT NULL, original_name text NOT NULL,"
    " size bigint NOT NULL, created bigint NOT NULL);"
    "CREATE INDEX pictures_created ON pictures (created);"
    "CREATE TABLE pending_files (file_name text PRIMARY KEY, noted bigint NOT NULL)",
};

std::string ConnectionError(pg_conn* c) {
    std::string message = c != nullptr ? PQerrorMessage(c) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return "database: " + message;
}

PictureRecord ReadRecord(const PostgresRecords::Result& r, int row) {
    PictureRecord record;
    record.id = r.Text(row, 0);
    record.deleteHash = r.Text(row, 1);
    record.fileName = r.Text(row, 2);
    record.contentType = r.Text(row, 3);
    record.service = r.Text(row, 4);
    record.originalName = r.Text(row, 5);
    record.size = static_cast<uint64_t>(r.Number(row, 6));
    record.created = r.Number(row, 7);
    return record;
}

// Waits until the connection's socket is ready for `events`; false when `deadline` passed.
bool WaitForSocket(pg_conn* c, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd p{PQsocket(c), events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r > 0 || (r < 0 && errno != EINTR)) {
            return true;  // ready, or an error that libpq reports when it reads
        }
    }
}

// Makes a dropped connection anew, within `deadline`.
bool Reconnect(pg_conn* c, std::chrono::steady_clock::time_point deadline) {
    if (PQresetStart(c) == 0) {
        return false;
    }
    for (PostgresPollingStatusType state = PGRES_POLLING_WRITING;;) {
        if (state == PGRES_POLLING_OK || state == PGRES_POLLING_FAILED) {
            return state == PGRES_POLLING_OK;
        }
        if (!WaitForSocket(c, state == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline)) {
            return false;
        }
        state = PQresetPoll(c);
    }
}

// Cuts off a connection whose answer did not come in time: the answer could still arrive
// and be taken for the next statement's. It is made anew before its next use.
void Abandon(pg_conn* c) {
    ::shutdown(PQsocket(c), SHUT_RDWR);
    while (PGresult* r = PQgetResult(c)) {
        PQclear(r);
    }
}

// The answer to the statement sent on `c`: its first result, the rest read and dropped.
PostgresRecords::Result Await(pg_conn* c, std::chrono::steady_clock::time_point deadline) {
    while (PQisBusy(c) != 0) {
        if (!WaitForSocket(c, POLLIN, deadline)) {
            Abandon(c);
            throw QuillError("database: no answer in time");
        }
        if (PQconsumeInput(c) == 0) {
            break;  // the connection broke: PQgetResult says so
        }
    }
    PostgresRecords::Result first{
        std::unique_ptr<PGresult, PostgresRecords::Result::Clear>(PQgetResult(c))};
    while (PGresult* r = PQgetResult(c)) {
        PQclear(r);
    }
    return first;
}

void Exec(pg_conn* c, const char* sql) {
    PostgresRecords::Result r{
        std::unique_ptr<PGresult, PostgresRecords::Result::Clear>(PQexec(c, sql))};
    const ExecStatusType status = PQresultStatus(r.result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw QuillError(ConnectionError(c));
    }
}

}  // namespace

PostgresRecords::PostgresRecords(const std::string& conninfo, size_t poolSize)
    : conninfo_(conninfo) {
    try {
        for (size_t i = 0; i < std::max<size_t>(poolSize, 1); ++i) {
            // Values in the address come after the defaults and override them.
            const char* const keys[] = {"connect_timeout", "options", "dbname", nullptr};
            const char* const values[] = {kConnectTimeoutSeconds, kServerOptions, conninfo_.c_str(),
                                          nullptr};
            pg_conn* c = PQconnectdbParams(keys, values, 1);
            if (c == nullptr || PQstatus(c) != CONNECTION_OK) {
                const std::string error = ConnectionError(c);
                PQfinish(c);
                throw QuillError(error);
            }
            // The server's notices ("already exists, skipping") are no news to anyone.
            PQsetNoticeProcessor(
                c, [](void*, const char*) {}, nullptr);
            all_.push_back(c);
            idle_.push_back(c);
        }
        Migrate();
    } catch (...) {
        for (pg_conn* c : all_) {
            PQfinish(c);
        }
        throw;
    }
}

PostgresRecords::~PostgresRecords() {
    for (pg_conn* c : all_) {
        PQfinish(c);
    }
}

void PostgresRecords::Migrate() {
    Lease lease(*this, Clock::now() + kStatementWait);
    pg_conn* c = lease.get();
    Exec(c, kMigrationLock);
    try {
        Exec(c, "CREATE TABLE IF NOT EXISTS quill_schema (version integer NOT NULL)");
        Result current{std::unique_ptr<PGresult, Result::Clear>(
            PQexec(c, "SELECT COALESCE(MAX(version), 0) FROM quill_schema"))};
        if (PQresultStatus(current.result.get()) != PGRES_TUPLES_OK) {
            throw QuillError(ConnectionError(c));
        }
        const int latest = static_cast<int>(std::size(kMigrations));
        int version = static_cast<int>(current.Number(0, 0));
        if (version > latest) {
            throw QuillError("database: the records were written by a newer version of the host");
        }
        for (; version < latest; ++version) {
            Exec(c, "BEGIN");
            try {
                Exec(c, kMigrations[version]);
                Exec(c, ("INSERT INTO quill_schema (version) VALUES (" +
                         std::to_string(version + 1) + ")")
                            .c_str());
                Exec(c, "COMMIT");
            } catch (...) {
                PQclear(PQexec(c, "ROLLBACK"));
                throw;
            }
        }
    } catch (...) {
        PQclear(PQexec(c, kMigrationUnlock));
        throw;
    }
    Exec(c, kMigrationUnlock);
}

pg_conn* PostgresRecords::Acquire(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (!returned_.wait_until(lock, deadline, [&] { return !idle_.empty(); })) {
        throw QuillError("database: no connection became free in time");
    }
    pg_conn* c = idle_.back();
    idle_.pop_back();
    return c;
}

void PostgresRecords::Return(pg_conn* c) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(c);
    }
    returned_.notify_one();
}

PostgresRecords::Result PostgresRecords::Run(const char* sql,
                                             const std::vector<std::string>& values) {
    return Run(sql, values, Clock::now() + kStatementWait);
}

PostgresRecords::Result PostgresRecords::Run(const char* sql,
                                             const std::vector<std::string>& values,
                                             Clock::time_point deadline) {
    Lease lease(*this, deadline);
    pg_conn* c = lease.get();
    // A connection the server dropped (or that was cut off) is made again before use. A
    // statement that failed is never repeated: it may have taken effect before the
    // connection broke.
    if (PQstatus(c) != CONNECTION_OK && !Reconnect(c, deadline)) {
        throw QuillError(ConnectionError(c));
    }
    std::vector<const char*> params;
    params.reserve(values.size());
    for (const std::string& v : values) {
        params.push_back(v.c_str());
    }
    if (PQsendQueryParams(c, sql, static_cast<int>(params.size()), nullptr, params.data(), nullptr,
                          nullptr, 0) == 0) {
        throw QuillError(ConnectionError(c));
    }
    Result r = Await(c, deadline);
    const ExecStatusType status = PQresultStatus(r.result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw QuillError(ConnectionError(c));
    }
    return r;
}

void PostgresRecords::NotePending(const std::string& fileName, int64_t now) {
    Run("INSERT INTO pending_files (file_name, noted) VALUES ($1, $2)"
        " ON CONFLICT (file_name) DO UPDATE SET noted = EXCLUDED.noted",
        {fileName, std::to_string(now)});
}

void PostgresRecords::EndPending(const std::string& fileName) {
    Run("DELETE FROM pending_files WHERE file_name = $1", {fileName});
}

void PostgresRecords::Insert(const PictureRecord& r) {
    // One statement, so the record and the end of its note commit together.
    Run("WITH ended AS (DELETE FROM pending_files WHERE file_name = $3)"
        " INSERT INTO pictures (id, delete_hash, file_name, content_type, service,"
        " original_name, size, created) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
        {r.id, r.deleteHash, r.fileName, r.contentType, r.service,
         StorableText(r.originalName, kMaxStoredNameBytes), std::to_string(r.size),
         std::to_string(r.created)});
}

std::optional<PictureRecord> PostgresRecords::FindById(const std::string& id) {
    const Result r =
        Run((std::string("SELECT ") + kColumns + " FROM pictures WHERE id = $1").c_str(), {id});
    return r.Rows() == 0 ? std::nullopt : std::optional(ReadRecord(r, 0));
}

std::optional<PictureRecord> PostgresRecords::FindByDeleteHash(const std::string& hash) {
    const Result r =
        Run((std::string("SELECT ") + kColumns + " FROM pictures WHERE delete_hash = $1").c_str(),
            {hash});
    return r.Rows() == 0 ? std::nullopt : std::optional(ReadRecord(r, 0));
}

std::optional<PictureRecord> PostgresRecords::Delete(const std::string& deleteHash, int64_t now) {
    // One statement: of two removals at once, one deletes the row and the other finds none.
    const Result r = Run((std::string("WITH gone AS (DELETE FROM pictures WHERE delete_hash = $1"
                                      " RETURNING ") +
                          kColumns +
                          "), noted AS (INSERT INTO pending_files (file_name, noted)"
                          " SELECT file_name, $2 FROM gone ON CONFLICT (file_name)"
                          " DO UPDATE SET noted = EXCLUDED.noted) SELECT " +
                          kColumns + " FROM gone")
                             .c_str(),
                         {deleteHash, std::to_string(now)});
    return r.Rows() == 0 ? std::nullopt : std::optional(ReadRecord(r, 0));
}

int64_t PostgresRecords::CountSince(int64_t since) {
    return Run("SELECT COUNT(*) FROM pictures WHERE created >= $1", {std::to_string(since)})
        .Number(0, 0);
}

std::vector<std::string> PostgresRecords::PendingWithoutRecord(int64_t notedBefore) {
    const Result r =
        Run("SELECT p.file_name FROM pending_files p WHERE p.noted <= $1 AND NOT EXISTS"
            " (SELECT 1 FROM pictures WHERE pictures.file_name = p.file_name)",
            {std::to_string(notedBefore)});
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(r.Rows()));
    for (int i = 0; i < r.Rows(); ++i) {
        names.push_back(r.Text(i, 0));
    }
    return names;
}

bool PostgresRecords::Known(const std::string& fileName) {
    return Run("SELECT EXISTS (SELECT 1 FROM pictures WHERE file_name = $1)"
               " OR EXISTS (SELECT 1 FROM pending_files WHERE file_name = $1)",
               {fileName})
               .Text(0, 0) == "t";
}

bool PostgresRecords::Reachable() {
    try {
        Run("SELECT 1", {}, Clock::now() + kReadinessWait);
        return true;
    } catch (const QuillError&) {
        return false;
    }
}

}  // namespace quill::imagehost
