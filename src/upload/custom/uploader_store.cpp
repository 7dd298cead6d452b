/*
 * Keeps imported uploaders as one "<service name>.sxcu" file each in a folder, and reads each file
 * through a size-bounded reader and the uploader parser before using it. PlanImport parses the
 * source file, folds its name to a service name and prefixes built-in words with "custom-". It
 * then compares the uploader with what is stored under that name and its numbered successors.
 * Store writes atomically under the name it picks. Two uploaders count as the same when their
 * written JSON texts are equal, so files that parse to the same uploader match whatever their
 * layout. List, Remove and Problem work on the folder directly by service name.
 */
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
// More uploaders folding to one name than anyone keeps: something is wrong.
constexpr int kMaxSameNames = 1000;

// Uses stat before reading, so a directory, a device or a file above kMaxUploaderFileBytes is
// refused without its bytes being read.
std::string ReadBoundedFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw FileError(path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw UploaderError("Uploader file: " + path + " is not a file");
    }
    if (static_cast<uint64_t>(info.st_size) > kMaxUploaderFileBytes) {
        // Shifting by 10 gives KiB: 256 * 1024 >> 10 shows as "256 KiB".
        throw UploaderError("Uploader file: larger than " +
                            std::to_string(kMaxUploaderFileBytes >> 10) + " KiB");
    }
    std::string text = ReadFileBytes(path);
    // rfind at position 0 is a starts-with test; the UTF-8 byte order mark is dropped so the
    // parser starts at the text itself.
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

// create_directories also succeeds when the folder already exists; the chmod that follows applies
// 0700 to a new folder and to an existing one alike.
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
    // Lowered first, so "Imgur" and "IMGUR" are caught as well.
    const std::string lower = AsciiLower(word);
    return lower == "imgur" || lower == "imageshack" || lower == "imgur-v3";
}

UploaderStore::UploaderStore(std::string folder) : folder_(std::move(folder)) {}

// A missing or unreadable folder sets ec and yields no entries instead of throwing. Files without
// the ".sxcu" extension are skipped, and the service name is the file's stem. The entries are
// sorted because directory order is unspecified.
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

UploaderStore::ImportPlan::Clash UploaderStore::ClashAt(const std::string& name,
                                                        const CustomUploader& uploader,
                                                        std::string* host) const {
    const std::string path = folder_ + name + kExtension;
    std::error_code ec;
    // symlink_status makes any entry count as occupying the name, even a link that points nowhere;
    // reading such an entry then fails, and it counts as Other.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        return ImportPlan::Clash::None;
    }
    try {
        const CustomUploader stored = ParseCustomUploader(ReadBoundedFile(path));
        // The host is filled only when the stored file parses.
        if (host != nullptr) {
            *host = UploaderHost(stored);
        }
        return WriteCustomUploader(stored) == WriteCustomUploader(uploader)
                   ? ImportPlan::Clash::Same
                   : ImportPlan::Clash::Other;
    } catch (const QuillError&) {
        // Unreadable, it is still someone's file: never taken for the same uploader.
        return ImportPlan::Clash::Other;
    }
}

// Example: "my-host" holds another uploader and "my-host-2" is free; n=1 gives Other and n=2 gives
// None, so the result is "my-host-2". The first try uses the bare name, so no "-1" name is ever
// made.
std::string UploaderStore::KeepBothName(const std::string& name,
                                        const CustomUploader& uploader) const {
    for (int n = 1; n <= kMaxSameNames; ++n) {
        std::string candidate = n == 1 ? name : name + "-" + std::to_string(n);
        if (ClashAt(candidate, uploader) != ImportPlan::Clash::Other) {
            return candidate;
        }
    }
    throw UploaderError("Uploader file: too many uploaders named \"" + name + "\"");
}

UploaderStore::ImportPlan UploaderStore::PlanImport(const std::string& path) const {
    ImportPlan plan;
    plan.uploader = ParseCustomUploader(ReadBoundedFile(path));
    plan.serviceName = UploaderServiceName(plan.uploader);
    if (IsBuiltInServiceWord(plan.serviceName)) {
        plan.serviceName = "custom-" + plan.serviceName;
    }
    // clash concerns only the plain service name; keepBothName may equal it when that name is free
    // or holds the same uploader.
    plan.clash = ClashAt(plan.serviceName, plan.uploader, &plan.clashHost);
    plan.keepBothName = KeepBothName(plan.serviceName, plan.uploader);
    // When keepBothName differs from the service name, it holds either nothing or the same
    // uploader, and the second ClashAt tells these two apart.
    plan.storedAlready = plan.clash == ImportPlan::Clash::Same ||
                         (plan.keepBothName != plan.serviceName &&
                          ClashAt(plan.keepBothName, plan.uploader) == ImportPlan::Clash::Same);
    return plan;
}

UploaderStore::ImportResult UploaderStore::Store(const ImportPlan& plan, OnClash onClash) {
    // With KeepBoth the name is looked up again, because the folder may have changed since the
    // plan was made.
    const std::string name = onClash == OnClash::Replace
                                 ? plan.serviceName
                                 : KeepBothName(plan.serviceName, plan.uploader);
    // The same uploader already under the chosen name means nothing is written and written is
    // false.
    if (ClashAt(name, plan.uploader) == ImportPlan::Clash::Same) {
        return {name, false};
    }
    // The folder is created only once a write will really happen.
    MakeOwnFolder(folder_);
    const std::string target = folder_ + name + kExtension;
    WriteFileAtomic(target, WriteCustomUploader(plan.uploader), 0600);
    // A file put there before keeps its mode through the atomic write; keys stay private.
    ::chmod(target.c_str(), 0600);
    return {name, true};
}

UploaderStore::ImportResult UploaderStore::Import(const std::string& path) {
    return Store(PlanImport(path), OnClash::KeepBoth);
}

bool UploaderStore::Remove(const std::string& serviceName) {
    // Names that could leave the folder are answered like a missing uploader.
    if (!IsPlainName(serviceName)) {
        return false;
    }
    std::error_code ec;
    // std::filesystem::remove returns false without an error when the file does not exist.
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
        // The parsed uploader is discarded; any QuillError, including a FileError for a missing
        // file, becomes the returned text.
        ParseCustomUploader(ReadBoundedFile(folder_ + serviceName + kExtension));
        return {};
    } catch (const QuillError& e) {
        return e.what();
    }
}

}  // namespace quill
