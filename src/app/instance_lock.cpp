/*
 * Finds a per-user runtime folder and takes a non-blocking exclusive flock; failing to get the
 * lock marks an extra instance.
 */
#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/errors.h"

namespace quill {

std::string RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative $XDG_RUNTIME_DIR is ignored.
    if (runtime != nullptr && runtime[0] == '/') {
        return runtime;
    }
    std::string folder = "/tmp/quill-uploader-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw FileError(folder, errno);
    }
    struct stat st {};
    // lstat is used, so a symlink in place of the folder fails the directory check. Any group or
    // other permission bit is refused too.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        throw QuillError("Runtime folder is not private to this user: " + folder);
    }
    return folder;
}

InstanceLock::InstanceLock(const std::string& path) {
    fd_.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd_.valid()) {
        // Without a lock file nothing can tell instances apart: run as the first one.
        return;
    }
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another holder; any other failure still counts as the first
        // instance.
        extra_ = errno == EWOULDBLOCK;
    }
}

}  // namespace quill
