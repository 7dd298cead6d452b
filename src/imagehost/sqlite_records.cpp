/*
 * Keeps picture records and pending file names in one SQLite database, over a single connection.
 * Construction opens the file, switches to write-ahead logging and runs Migrate, whose numbered
 * steps in kMigrations bring the schema up to the newest version. After that, each public method
 * takes mutex_ and prepares its statement afresh through the Statement, Bind, Column and Step
 * helpers. Insert clears a file's pending note in the same transaction that adds its row, and
 * Delete notes the file as pending in the same transaction that removes its row. So a failure
 * part-way leaves both tables as they were. Errors surface as QuillError, or as FileError while
 * opening.
 */
#include "imagehost/sqlite_records.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "imagehost/stored_text.h"
#include "support/errors.h"

namespace quill::imagehost {

namespace {

// Lets a unique_ptr finalize a prepared statement on every way out of a method, early returns and
// throws included.
struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        throw QuillError(std::string("database: ") + sqlite3_errmsg(db));
    }
    return Statement(s);
}

void Bind(sqlite3_stmt* s, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary such as the result of
    // StorableText may be bound. The explicit length keeps the whole string rather than stopping
    // at a NUL.
    sqlite3_bind_text(s, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A NULL column reads back as an empty string rather than a null pointer.
std::string Column(sqlite3_stmt* s, int index) {
    const auto* text = sqlite3_column_text(s, index);
    return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

// Expects SQLITE_DONE, so it suits only statements that return no rows; a row or an error both
// throw.
void Step(sqlite3* db, sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) {
        throw QuillError(std::string("database: ") + sqlite3_errmsg(db));
    }
}

// A transaction that is rolled back unless committed.
class Transaction {
public:
    // IMMEDIATE takes the write lock at BEGIN, so a conflict fails here rather than halfway
    // through the changes.
    explicit Transaction(sqlite3* db) : db_(db) { Run("BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Reached without Commit when a step threw or the method returned early; Delete relies on
        // this to undo nothing when no row matched.
        if (!done_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // If COMMIT itself fails, Run throws before done_ is set, and the destructor then rolls back.
    void Commit() {
        Run("COMMIT");
        done_ = true;
    }

private:
    void Run(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw QuillError(std::string("database: ") + sqlite3_errmsg(db_));
        }
    }
    sqlite3* db_;
    bool done_ = false;
};

// The order here must match the column indices that ReadRecord reads, 0 to 7.
constexpr const char* kColumns =
    "id, delete_hash, file_name, content_type, service, original_name, size, created";

PictureRecord ReadRecord(sqlite3_stmt* s) {
    PictureRecord r;
    r.id = Column(s, 0);
    r.deleteHash = Column(s, 1);
    r.fileName = Column(s, 2);
    r.contentType = Column(s, 3);
    r.service = Column(s, 4);
    r.originalName = Column(s, 5);
    r.size = static_cast<uint64_t>(sqlite3_column_int64(s, 6));
    r.created = sqlite3_column_int64(s, 7);
    return r;
}

// Each step brings the schema from its index to the next version (PRAGMA user_version).
// A file made before versions were counted holds the tables of step 0 already.
constexpr const char* kMigrations[] = {
    "CREATE TABLE IF NOT EXISTS pictures ("
    " id TEXT PRIMARY KEY, delete_hash TEXT UNIQUE NOT NULL,"
    " file_name TEXT NOT NULL, content_type TEXT NOT NULL,"
    " service TEXT NOT NULL, original_name TEXT NOT NULL,"
    " size INTEGER NOT NULL, created INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS pending_files (file_name TEXT PRIMARY KEY)",
    "ALTER TABLE pending_files ADD COLUMN noted INTEGER NOT NULL DEFAULT 0",
    // Every raw-picture upload counts the last hour's uploads.
    "CREATE INDEX IF NOT EXISTS pictures_created ON pictures (created)",
};

}  // namespace

// When `create` is false and the file is missing, sqlite3_open_v2 fails, and the reason given
// names the missing file.
SqliteRecords::SqliteRecords(const std::string& path, bool create) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::error_code ignored;
        // A failed open usually still yields a handle carrying the message; only a null handle
        // means SQLite could not allocate one. sqlite3_close accepts either.
        std::string reason = db_ == nullptr ? "out of memory"
                             : !create && !std::filesystem::exists(path, ignored)
                                 ? "no records file here, and the clean-up never creates one"
                                 : sqlite3_errmsg(db_);
        sqlite3_close(db_);
        throw FileError(path, reason);
    }
    try {
        // Write-ahead logging: a commit is one synced append to the log instead of a synced
        // journal, a synced folder and a synced database file; still durable once it returns
        // (synchronous FULL syncs the log at every commit).
        Execute("PRAGMA journal_mode = WAL");
        Execute("PRAGMA synchronous = FULL");
        Migrate();
    } catch (const QuillError& e) {
        sqlite3_close(db_);
        throw FileError(path, e.what());
    }
}

SqliteRecords::~SqliteRecords() {
    sqlite3_close(db_);
}

// Example: a file at user_version 1 runs steps 1 and 2, then records 3. A file already at 3 runs
// no step but still rewrites 3. All of this commits as one transaction.
void SqliteRecords::Migrate() {
    Transaction transaction(db_);
    int version = 0;
    {
        Statement s = Prepare(db_, "PRAGMA user_version");
        if (sqlite3_step(s.get()) == SQLITE_ROW) {
            version = sqlite3_column_int(s.get(), 0);
        }
    }
    // The step count is the newest version. A file claiming more than that was migrated by code
    // that knows steps this one lacks.
    const int latest = static_cast<int>(std::size(kMigrations));
    if (version > latest) {
        throw QuillError("the records were written by a newer version of the host");
    }
    for (; version < latest; ++version) {
        // sqlite3_exec runs every statement in a string, so step 0 creates both tables.
        Execute(kMigrations[version]);
    }
    Execute(("PRAGMA user_version = " + std::to_string(latest)).c_str());
    transaction.Commit();
}

void SqliteRecords::Execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw QuillError(std::string("database: ") + sqlite3_errmsg(db_));
    }
}

// OR REPLACE makes noting the same name twice harmless; it only moves `noted` forward to `now`.
void SqliteRecords::NotePending(const std::string& fileName, int64_t now) {
    std::lock_guard lock(mutex_);
    Statement s =
        Prepare(db_, "INSERT OR REPLACE INTO pending_files (file_name, noted) VALUES (?, ?)");
    Bind(s.get(), 1, fileName);
    sqlite3_bind_int64(s.get(), 2, now);
    Step(db_, s.get());
}

void SqliteRecords::EndPending(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    Statement s = Prepare(db_, "DELETE FROM pending_files WHERE file_name = ?");
    Bind(s.get(), 1, fileName);
    Step(db_, s.get());
}

// The id is the primary key and delete_hash is unique. A duplicate of either makes Step throw, and
// the transaction drops the removal of the pending note with it.
void SqliteRecords::Insert(const PictureRecord& r) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement s = Prepare(db_,
                          "INSERT INTO pictures (id, delete_hash, file_name, content_type,"
                          " service, original_name, size, created) VALUES (?,?,?,?,?,?,?,?)");
    Bind(s.get(), 1, r.id);
    Bind(s.get(), 2, r.deleteHash);
    Bind(s.get(), 3, r.fileName);
    Bind(s.get(), 4, r.contentType);
    Bind(s.get(), 5, r.service);
    // The original name is cut and cleaned as both record stores keep it.
    Bind(s.get(), 6, StorableText(r.originalName, kMaxStoredNameBytes));
    sqlite3_bind_int64(s.get(), 7, static_cast<sqlite3_int64>(r.size));
    sqlite3_bind_int64(s.get(), 8, r.created);
    Step(db_, s.get());
    Statement done = Prepare(db_, "DELETE FROM pending_files WHERE file_name = ?");
    Bind(done.get(), 1, r.fileName);
    Step(db_, done.get());
    transaction.Commit();
}

// The optional is empty when no row matches. Both columns are unique, so at most one can.
std::optional<PictureRecord> SqliteRecords::FindBy(const char* column, const std::string& value) {
    std::lock_guard lock(mutex_);
    // `column` is one of two fixed names chosen by this file, never outside input.
    const std::string sql =
        std::string("SELECT ") + kColumns + " FROM pictures WHERE " + column + " = ?";
    Statement s = Prepare(db_, sql.c_str());
    Bind(s.get(), 1, value);
    if (sqlite3_step(s.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    return ReadRecord(s.get());
}

std::optional<PictureRecord> SqliteRecords::FindById(const std::string& id) {
    return FindBy("id", id);
}

std::optional<PictureRecord> SqliteRecords::FindByDeleteHash(const std::string& hash) {
    return FindBy("delete_hash", hash);
}

// Reads the row first so that it can return it and note its file name. The note and the removal
// commit together, so the file stays known, as pending, once its record is gone.
std::optional<PictureRecord> SqliteRecords::Delete(const std::string& deleteHash, int64_t now) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    std::optional<PictureRecord> record;
    {
        const std::string sql =
            std::string("SELECT ") + kColumns + " FROM pictures WHERE delete_hash = ?";
        Statement s = Prepare(db_, sql.c_str());
        Bind(s.get(), 1, deleteHash);
        if (sqlite3_step(s.get()) != SQLITE_ROW) {
            // Leaving here rolls the untouched transaction back in the Transaction destructor.
            return std::nullopt;
        }
        record = ReadRecord(s.get());
    }
    Statement note =
        Prepare(db_, "INSERT OR REPLACE INTO pending_files (file_name, noted) VALUES (?, ?)");
    Bind(note.get(), 1, record->fileName);
    sqlite3_bind_int64(note.get(), 2, now);
    Step(db_, note.get());
    Statement s = Prepare(db_, "DELETE FROM pictures WHERE delete_hash = ?");
    Bind(s.get(), 1, deleteHash);
    Step(db_, s.get());
    transaction.Commit();
    return record;
}

// Counts records whose created time is at or after `since`; the pictures_created index serves this
// range.
int64_t SqliteRecords::CountSince(int64_t since) {
    std::lock_guard lock(mutex_);
    Statement s = Prepare(db_, "SELECT COUNT(*) FROM pictures WHERE created >= ?");
    sqlite3_bind_int64(s.get(), 1, since);
    return sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
}

// Returns pending names noted at or before `notedBefore` that no picture row refers to, such as
// files whose record was deleted, or uploads that never got one.
std::vector<std::string> SqliteRecords::PendingWithoutRecord(int64_t notedBefore) {
    std::lock_guard lock(mutex_);
    Statement s = Prepare(db_,
                          "SELECT file_name FROM pending_files WHERE noted <= ? AND file_name"
                          " NOT IN (SELECT file_name FROM pictures)");
    sqlite3_bind_int64(s.get(), 1, notedBefore);
    std::vector<std::string> names;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        names.push_back(Column(s.get(), 0));
    }
    return names;
}

bool SqliteRecords::Known(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    // ?1 appears twice but is one parameter, so the single Bind at index 1 fills both.
    Statement s = Prepare(db_,
                          "SELECT EXISTS (SELECT 1 FROM pictures WHERE file_name = ?1)"
                          " OR EXISTS (SELECT 1 FROM pending_files WHERE file_name = ?1)");
    Bind(s.get(), 1, fileName);
    // A failed step throws rather than reporting the file as unknown.
    if (sqlite3_step(s.get()) != SQLITE_ROW) {
        throw QuillError(std::string("database: ") + sqlite3_errmsg(db_));
    }
    return sqlite3_column_int(s.get(), 0) != 0;
}

// Reports a failure as false instead of throwing.
bool SqliteRecords::Reachable() {
    std::lock_guard lock(mutex_);
    return sqlite3_exec(db_, "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace quill::imagehost
