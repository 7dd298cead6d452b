#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "imagehost/picture_store.h"
#include "imagehost/s3_objects.h"

namespace quill::imagehost {

// Where the host keeps records and pictures.
struct StorageConfig {
    std::string dataFolder;  // SQLite records and the picture folder, or the incoming spool
    // Empty: SQLite in the data folder. Else a postgresql:// address for libpq.
    std::string database;
    size_t databasePool = 8;
    std::optional<S3Settings> s3;  // none: pictures in the data folder
    // Opened for --gc: an SQLite file must exist already (a clean-up that made an empty one
    // would find every picture unknown), and nothing is swept at opening; the clean-up
    // sweeps by its own rules.
    bool cleanUp = false;
};

bool IsPostgresAddress(const std::string& address);

// Opens both stores. Records in SQLite belong to this process alone, so what an
// interrupted run of it left is swept here (unless opened for the clean-up); shared records
// are left to --gc.
// Throws QuillError or FileError when either cannot be opened.
std::unique_ptr<PictureStore> OpenPictureStore(const StorageConfig& config);

}  // namespace quill::imagehost
