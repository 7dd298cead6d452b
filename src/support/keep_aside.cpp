/*
 * Moves an unreadable file to a numbered name beside it without overwriting anything. KeepAside
 * tries N = 1, 2, ... through RenameNoReplace until a rename succeeds, and AsideName puts
 * ".unreadable-N" before the extension.
 */
#include "support/keep_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/errors.h"

namespace quill {

namespace {

// "SendLog.log" -> "SendLog.unreadable-N.log"; a name without an extension gets none.
std::string AsideName(const std::string& path, int n) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot counts only inside the last path component and not as its first character, so
    // "dir/.config" and "a.b/log" get the suffix at the very end.
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    return stem + ".unreadable-" + std::to_string(n) + extension;
}

// Renames without replacing an existing file; false when `to` exists.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    // Where the kernel or file system refuses the flag, an existing target is checked with lstat,
    // then a plain rename is tried.
    if (errno == EINVAL || errno == ENOSYS) {  // file system without RENAME_NOREPLACE
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) {
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) == 0) {
            return true;
        }
    }
    // Any other failure, including a failed plain rename, throws with the source path.
    throw FileError(from, errno);
}

}  // namespace

std::string KeepAside(const std::string& path) {
    struct stat st {};
    // lstat counts a dangling symbolic link as present, so the link itself is moved.
    if (::lstat(path.c_str(), &st) != 0) {
        return std::string();
    }
    for (int n = 1;; ++n) {
        std::string aside = AsideName(path, n);
        if (RenameNoReplace(path, aside)) {
            return aside;
        }
    }
}

}  // namespace quill
