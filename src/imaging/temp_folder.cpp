#include "imaging/temp_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "support/errors.h"

namespace quill {

namespace {

constexpr size_t kUniqueLength = 6;  // the characters mkdtemp puts for "XXXXXX"

// $TMPDIR (else /tmp) without trailing "/"; the root folder is the empty text.
std::string TempBase() {
    const char* dir = std::getenv("TMPDIR");
    std::string base = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

// A new folder "<prefix>XXXXXX", owner-only; returns its path.
std::string MakeUniqueFolder(const std::string& prefix) {
    std::string pattern = prefix + "XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw FileError(pattern, errno);
    }
    return buffer.data();
}

bool PrivateFolderOfThisUser(const std::string& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 0777) == 0700;
}

// The name of the first (by name) folder "<prefix>XXXXXX" in `base` that passes the checks;
// empty when there is none.
std::string FirstPrivateFolder(const std::string& base, const std::string& prefix) {
    const std::string listed = base.empty() ? "/" : base;
    DIR* dir = ::opendir(listed.c_str());
    if (dir == nullptr) {
        throw FileError(listed, errno);
    }
    std::string first;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kUniqueLength || !name.starts_with(prefix) ||
            (!first.empty() && name >= first)) {
            continue;
        }
        if (PrivateFolderOfThisUser(base + "/" + std::string(name))) {
            first = name;
        }
    }
    ::closedir(dir);
    return first;
}

}  // namespace

std::string TempFolder() {
    const std::string base = TempBase();
    const std::string prefix = "quill-uploader-" + std::to_string(::getuid()) + "-";
    std::string name = FirstPrivateFolder(base, prefix);
    if (name.empty()) {
        const std::string made = MakeUniqueFolder(base + "/" + prefix);
        // Another process of this user may have made one at the same moment: both settle on
        // the first by name, and a folder made in vain goes again.
        name = FirstPrivateFolder(base, prefix);
        if (name.empty()) {
            throw FileError(made, "not a private folder of this user");
        }
        if (base + "/" + name != made) {
            ::rmdir(made.c_str());
        }
    }
    return base + "/" + name + "/";
}

}  // namespace quill
