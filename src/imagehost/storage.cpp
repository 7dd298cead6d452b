/*
 * Chooses and opens the two halves of a PictureStore from a StorageConfig: records in PostgreSQL
 * when the database is a postgres address, otherwise in an SQLite file in the data folder;
 * pictures in S3 when settings are given, otherwise in a folder.
 */
#include "imagehost/storage.h"

#include <filesystem>

#include "imagehost/folder_objects.h"
#include "imagehost/postgres_records.h"
#include "imagehost/sqlite_records.h"

namespace quill::imagehost {

bool IsPostgresAddress(const std::string& address) {
    // rfind starting at position 0 matches only at the start, so this is a prefix test for either
    // scheme name.
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::unique_ptr<PictureStore> OpenPictureStore(const StorageConfig& config) {
    std::unique_ptr<RecordStore> records;
    const bool shared = IsPostgresAddress(config.database);
    if (shared) {
        records = std::make_unique<PostgresRecords>(config.database, config.databasePool);
    } else {
        // The clean-up never creates the folder, so that opening the SQLite file without `create`
        // can fail on a missing store.
        if (!config.cleanUp) {
            std::filesystem::create_directories(config.dataFolder);
        }
        records = std::make_unique<SqliteRecords>(config.dataFolder + "/imagehost.sqlite3",
                                                  !config.cleanUp);
    }
    std::unique_ptr<ObjectStore> objects;
    if (config.s3) {
        S3Settings s3 = *config.s3;
        // S3 uploads are spooled in the data folder unless the settings name another folder.
        if (s3.spoolFolder.empty()) {
            s3.spoolFolder = config.dataFolder + "/incoming";
        }
        objects = std::make_unique<S3Objects>(std::move(s3));
    } else {
        objects = std::make_unique<FolderObjects>(config.dataFolder + "/pictures");
    }
    auto store = std::make_unique<PictureStore>(std::move(records), std::move(objects));
    // Runs only for records this process alone owns, and not when opened for the clean-up.
    if (!shared && !config.cleanUp) {
        store->Collect({});
    }
    return store;
}

}  // namespace quill::imagehost
