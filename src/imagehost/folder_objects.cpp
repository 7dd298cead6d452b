#include "imagehost/folder_objects.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "imagehost/record_store.h"
#include "support/errors.h"

namespace quill::imagehost {

namespace {

constexpr std::string_view kIncomingPrefix = ".incoming-";

}  // namespace

bool PlainObjectName(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos;
}

FolderObjects::FolderObjects(std::string folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
}

std::string FolderObjects::IncomingPath() {
    return folder_ + "/" + std::string(kIncomingPrefix) + RandomHex32();
}

namespace {

// Forces the file or folder at `path` to disk; false when that failed.
bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

// A link is handed out once the record is committed, which comes after this: the picture's
// bytes and its name in the folder are on disk by then, so no crash or power loss can
// leave a record without its picture. Synced after the rename, so that on most file systems
// one journal commit carries both; until then the upload's pending note covers the object.
bool FolderObjects::Put(const std::string& incomingPath, const std::string& name,
                        const std::string&) {
    if (!PlainObjectName(name)) {
        return false;
    }
    const std::string path = folder_ + "/" + name;
    if (std::rename(incomingPath.c_str(), path.c_str()) != 0) {
        return false;
    }
    if (SyncPath(path, O_RDONLY) && SyncPath(folder_, O_RDONLY | O_DIRECTORY)) {
        return true;
    }
    std::remove(path.c_str());  // not known to be on disk: the upload fails whole
    return false;
}

bool FolderObjects::Remove(const std::string& name) {
    if (!PlainObjectName(name)) {
        return false;
    }
    std::error_code error;
    std::filesystem::remove(folder_ + "/" + name, error);
    return !error;
}

std::vector<std::string> FolderObjects::List() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        std::string name = entry.path().filename().string();
        if (PlainObjectName(name)) {
            names.push_back(std::move(name));
        }
    }
    if (error) {
        throw FileError(folder_, error.message());
    }
    return names;
}

bool FolderObjects::Has(const std::string& name) {
    std::error_code ignored;
    return PlainObjectName(name) && std::filesystem::is_regular_file(folder_ + "/" + name, ignored);
}

bool FolderObjects::Read(const std::string& name, uint64_t offset, const ObjectSink& sink) {
    if (!PlainObjectName(name)) {
        return false;
    }
    std::ifstream file(folder_ + "/" + name, std::ios::binary);
    if (!file || !file.seekg(static_cast<std::streamoff>(offset))) {
        return false;
    }
    char buffer[65536];
    while (file) {
        file.read(buffer, sizeof buffer);
        const auto n = static_cast<size_t>(file.gcount());
        if (n > 0 && !sink(buffer, n)) {
            return false;
        }
    }
    return file.eof();
}

void FolderObjects::SweepIncoming(int64_t seconds) {
    const auto limit =
        std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored)) {
        if (entry.path().filename().string().starts_with(kIncomingPrefix) &&
            entry.last_write_time(ignored) <= limit) {
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

bool FolderObjects::Reachable() {
    return ::access(folder_.c_str(), W_OK | X_OK) == 0;
}

}  // namespace quill::imagehost
