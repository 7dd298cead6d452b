#include "imagehost/picture_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "support/errors.h"

namespace quill::imagehost {

namespace {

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
    sqlite3_bind_text(s, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Column(sqlite3_stmt* s, int index) {
    const auto* text = sqlite3_column_text(s, index);
    return text == nullptr ? std::string() : reinterpret_cast<const char*>(text);
}

void Step(sqlite3* db, sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) {
        throw QuillError(std::string("database: ") + sqlite3_errmsg(db));
    }
}

constexpr std::string_view kIncomingPrefix = ".incoming-";

// A transaction that is rolled back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { Run("BEGIN IMMEDIATE"); }
    ~Transaction() {
        if (!done_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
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

// A file name as this store makes them: never a path.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::string RandomHex32() {
    std::random_device device;
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 8; ++i) {
        uint32_t v = device();
        for (int j = 0; j < 4; ++j) {
            out += kHex[(v >> (j * 8)) & 15];
        }
    }
    return out;
}

PictureStore::PictureStore(const std::string& dataFolder)
    : picturesFolder_(dataFolder + "/pictures") {
    std::filesystem::create_directories(picturesFolder_);
    const std::string dbPath = dataFolder + "/imagehost.sqlite3";
    if (sqlite3_open(dbPath.c_str(), &db_) != SQLITE_OK) {
        std::string reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw FileError(dbPath, reason);
    }
    char* error = nullptr;
    if (sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS pictures ("
                     " id TEXT PRIMARY KEY, delete_hash TEXT UNIQUE NOT NULL,"
                     " file_name TEXT NOT NULL, content_type TEXT NOT NULL,"
                     " service TEXT NOT NULL, original_name TEXT NOT NULL,"
                     " size INTEGER NOT NULL, created INTEGER NOT NULL);"
                     "CREATE TABLE IF NOT EXISTS pending_files (file_name TEXT PRIMARY KEY)",
                     nullptr, nullptr, &error) != SQLITE_OK) {
        std::string reason = error != nullptr ? error : "cannot create table";
        sqlite3_free(error);
        sqlite3_close(db_);
        throw FileError(dbPath, reason);
    }
    try {
        Sweep();
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

void PictureStore::Sweep() {
    std::vector<std::string> pending;
    {
        Statement s = Prepare(db_,
                              "SELECT file_name FROM pending_files WHERE file_name NOT IN"
                              " (SELECT file_name FROM pictures)");
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            pending.push_back(Column(s.get(), 0));
        }
    }
    std::error_code ignored;
    for (const std::string& name : pending) {
        if (PlainName(name)) {
            std::filesystem::remove(picturesFolder_ + "/" + name, ignored);
        }
    }
    Execute("DELETE FROM pending_files");
    for (const auto& entry : std::filesystem::directory_iterator(picturesFolder_)) {
        if (entry.path().filename().string().starts_with(kIncomingPrefix)) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

void PictureStore::Execute(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw QuillError(std::string("database: ") + sqlite3_errmsg(db_));
    }
}

std::string PictureStore::IncomingPath() const {
    return picturesFolder_ + "/" + std::string(kIncomingPrefix) + RandomHex32();
}

void PictureStore::Reserve(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    Statement s = Prepare(db_, "INSERT OR IGNORE INTO pending_files (file_name) VALUES (?)");
    Bind(s.get(), 1, fileName);
    Step(db_, s.get());
}

void PictureStore::Release(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    Statement s = Prepare(db_, "DELETE FROM pending_files WHERE file_name = ?");
    Bind(s.get(), 1, fileName);
    Step(db_, s.get());
}

PictureStore::~PictureStore() {
    sqlite3_close(db_);
}

void PictureStore::Insert(const PictureRecord& r) {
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
    Bind(s.get(), 6, r.originalName);
    sqlite3_bind_int64(s.get(), 7, static_cast<sqlite3_int64>(r.size));
    sqlite3_bind_int64(s.get(), 8, r.created);
    Step(db_, s.get());
    Statement done = Prepare(db_, "DELETE FROM pending_files WHERE file_name = ?");
    Bind(done.get(), 1, r.fileName);
    Step(db_, done.get());
    transaction.Commit();
}

std::optional<PictureRecord> PictureStore::FindBy(const char* column, const std::string& value) {
    std::lock_guard lock(mutex_);
    // `column` is one of two fixed names chosen by this file, never outside input.
    const std::string sql = std::string(
                                "SELECT id, delete_hash, file_name, content_type, service,"
                                " original_name, size, created FROM pictures WHERE ") +
                            column + " = ?";
    Statement s = Prepare(db_, sql.c_str());
    Bind(s.get(), 1, value);
    if (sqlite3_step(s.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    PictureRecord r;
    r.id = Column(s.get(), 0);
    r.deleteHash = Column(s.get(), 1);
    r.fileName = Column(s.get(), 2);
    r.contentType = Column(s.get(), 3);
    r.service = Column(s.get(), 4);
    r.originalName = Column(s.get(), 5);
    r.size = static_cast<uint64_t>(sqlite3_column_int64(s.get(), 6));
    r.created = sqlite3_column_int64(s.get(), 7);
    return r;
}

std::optional<PictureRecord> PictureStore::FindById(const std::string& id) {
    return FindBy("id", id);
}

std::optional<PictureRecord> PictureStore::FindByDeleteHash(const std::string& hash) {
    return FindBy("delete_hash", hash);
}

bool PictureStore::Remove(const std::string& deleteHash) {
    std::optional<PictureRecord> record = FindByDeleteHash(deleteHash);
    if (!record) {
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        Transaction transaction(db_);
        Statement note = Prepare(db_, "INSERT OR IGNORE INTO pending_files (file_name) VALUES (?)");
        Bind(note.get(), 1, record->fileName);
        Step(db_, note.get());
        Statement s = Prepare(db_, "DELETE FROM pictures WHERE delete_hash = ?");
        Bind(s.get(), 1, deleteHash);
        Step(db_, s.get());
        transaction.Commit();
    }
    std::error_code ignored;
    std::filesystem::remove(picturesFolder_ + "/" + record->fileName, ignored);
    Release(record->fileName);
    return true;
}

int64_t PictureStore::CountSince(int64_t since) {
    std::lock_guard lock(mutex_);
    Statement s = Prepare(db_, "SELECT COUNT(*) FROM pictures WHERE created >= ?");
    sqlite3_bind_int64(s.get(), 1, since);
    return sqlite3_step(s.get()) == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
}

}  // namespace quill::imagehost
