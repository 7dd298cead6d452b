/*
 * Finds or makes this user's private temporary folder and creates files in it without ever reusing
 * an existing name. TempFolder scans the base folder for the uid-named prefix and keeps the
 * smallest name that passes the lstat checks; it makes one with mkdtemp only when none does.
 * CreateNewFile and WriteNewFile open exclusively and move into a fresh "again-" folder when a
 * name is taken. InTempFolder and RemoveTempFile recognise those files and folders and clear them
 * again.
 */
#include "imaging/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "support/errors.h"
#include "support/paths.h"
#include "support/text_search.h"

namespace quill {

namespace {

constexpr std::string_view kAgainPrefix = "again-";
// Shared by the folder search and InTempFolder to match names of exactly the mkdtemp length.
constexpr size_t kUniqueLength = 6;  // the characters mkdtemp puts for "XXXXXX"

// $TMPDIR (else /tmp) without trailing "/"; the root folder is the empty text.
std::string TempBase() {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; trailing slashes are dropped so that joining with "/" never
    // doubles it.
    std::string base = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

// A new folder "<prefix>XXXXXX", owner-only; returns its path.
std::string MakeUniqueFolder(const std::string& prefix) {
    std::string pattern = prefix + "XXXXXX";
    // mkdtemp rewrites the template in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw FileError(pattern, errno);
    }
    return buffer.data();
}

bool PrivateFolderOfThisUser(const std::string& folder) {
    struct stat info {};
    // Uses lstat, not stat, so a link to a directory fails S_ISDIR; the permission bits must be
    // exactly 0700.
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
        // Readdir order is arbitrary, so the scan keeps the smallest name; names not below the
        // current one skip the lstat call.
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
        // The folder made here lost to a smaller one and is removed while still empty.
        if (base + "/" + name != made) {
            ::rmdir(made.c_str());
        }
    }
    return base + "/" + name + "/";
}

int CreateNewFile(std::string& path, unsigned mode) {
    const std::string folder = FolderOf(path);
    const std::string name = FileNameOf(path);
    std::string candidate = path;
    for (;;) {
        // O_EXCL fails with EEXIST on any existing name, including a dangling link.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              static_cast<mode_t>(mode));
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        if (errno != EEXIST) {
            throw FileError(candidate, errno);
        }
        // Each retry makes a new folder; the loop ends only once a create succeeds or fails with
        // another error.
        candidate = MakeUniqueFolder(folder + std::string(kAgainPrefix)) + "/" + name;
    }
}

std::string WriteNewFile(const std::string& path, std::string_view bytes, unsigned mode) {
    std::string written = path;
    const int fd = CreateNewFile(written, mode);
    int error = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes is taken as EIO so the loop cannot spin.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    // The first error wins; a close failure counts only after successful writes.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(written.c_str());
        throw FileError(written, error);
    }
    return written;
}

bool InTempFolder(const std::string& path, const std::string& tempFolder) {
    const std::string folder = AsciiLower(WithTrailingSlash(FolderOf(path)));
    const std::string temp = AsciiLower(WithTrailingSlash(tempFolder));
    if (folder == temp) {
        return true;
    }
    // The folder must be exactly the temp path, "again-", six characters and "/": with a temp
    // folder of 14 characters, that is 27.
    if (folder.size() != temp.size() + kAgainPrefix.size() + kUniqueLength + 1 ||
        !folder.starts_with(temp)) {
        return false;
    }
    const std::string_view inner =
        std::string_view(folder).substr(temp.size(), folder.size() - temp.size() - 1);
    return inner.starts_with(kAgainPrefix) && inner.find('/') == std::string_view::npos;
}

void RemoveTempFile(const std::string& path, const std::string& tempFolder) {
    ::unlink(path.c_str());
    const std::string folder = FolderOf(path);
    // Only an "again-" folder is removed, never the temporary folder itself.
    if (InTempFolder(path, tempFolder) &&
        AsciiLower(folder) != AsciiLower(WithTrailingSlash(tempFolder))) {
        ::rmdir(folder.c_str());  // fails, as it should, while the folder holds anything
    }
}

}  // namespace quill
