#include "upload/custom/uploader_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "support/file_io.h"
#include "support/text_search.h"

namespace quill {

namespace {

constexpr const char* kExtension = ".sxcu";

std::string ReadBoundedFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw FileError(path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw UploaderError("Uploader file: " + path + " is not a file");
    }
    if (static_cast<uint64_t>(info.st_size) > kMaxUploaderFileBytes) {
        throw UploaderError("Uploader file: larger than " +
                            std::to_string(kMaxUploaderFileBytes >> 10) + " KiB");
    }
    std::string text = ReadFileBytes(path);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) {
        text.erase(0, 3);
    }
    return text;
}

// A service name stands for one file in the store's folder and nothing outside it.
bool IsPlainName(const std::string& serviceName) {
    return !serviceName.empty() && serviceName.find('/') == std::string::npos &&
           serviceName.front() != '.';
}

void MakeOwnFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw FileError(folder, ec.value());
    }
    ::chmod(folder.c_str(), 0700);
}

}  // namespace

std::vector<std::string> ServiceNamesOf(const std::vector<UploaderStore::Entry>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const UploaderStore::Entry& entry : entries) {
        names.push_back(entry.serviceName);
    }
    return names;
}

bool IsBuiltInServiceWord(const std::string& word) {
    const std::string lower = AsciiLower(word);
    return lower == "imgur" || lower == "imageshack" || lower == "imgur-v3";
}

UploaderStore::UploaderStore(std::string folder) : folder_(std::move(folder)) {}

std::vector<UploaderStore::Entry> UploaderStore::List(std::vector<std::string>* problems) const {
    std::vector<Entry> entries;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string path = item.path().string();
        if (item.path().extension() != kExtension) {
            continue;
        }
        try {
            entries.push_back(
                {item.path().stem().string(), ParseCustomUploader(ReadBoundedFile(path))});
        } catch (const QuillError& e) {
            if (problems != nullptr) {
                problems->push_back(path + ": " + e.what());
            }
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.serviceName < b.serviceName; });
    return entries;
}

std::string UploaderStore::Import(const std::string& path) {
    const CustomUploader uploader = ParseCustomUploader(ReadBoundedFile(path));
    std::string name = UploaderServiceName(uploader);
    if (IsBuiltInServiceWord(name)) {
        name = "custom-" + name;
    }
    MakeOwnFolder(folder_);
    const std::string target = folder_ + name + kExtension;
    WriteFileAtomic(target, WriteCustomUploader(uploader), 0600);
    // A file put there before keeps its mode through the atomic write; keys stay private.
    ::chmod(target.c_str(), 0600);
    return name;
}

bool UploaderStore::Remove(const std::string& serviceName) {
    if (!IsPlainName(serviceName)) {
        return false;
    }
    std::error_code ec;
    const bool removed = std::filesystem::remove(folder_ + serviceName + kExtension, ec);
    if (ec) {
        throw FileError(folder_ + serviceName + kExtension, ec.value());
    }
    return removed;
}

std::string UploaderStore::Problem(const std::string& serviceName) const {
    if (!IsPlainName(serviceName)) {
        return "\"" + serviceName + "\" is not the name of an uploader";
    }
    try {
        ParseCustomUploader(ReadBoundedFile(folder_ + serviceName + kExtension));
        return {};
    } catch (const QuillError& e) {
        return e.what();
    }
}

}  // namespace quill
