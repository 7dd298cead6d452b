#include "support/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "support/errors.h"
#include "support/unique_fd.h"

namespace quill {

namespace {

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(path, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Temporary files of a save are named after the file with this between, then six
// characters from mkostemp. The saving process holds a lock on its temporary file.
constexpr std::string_view kPartial = ".partial-";
constexpr time_t kLeftoverAge = 10;

// How the temporary files of a save of `path` begin: the file's name and kPartial. A name
// near the longest a folder takes is shortened (by whole UTF-8 characters) so that the
// temporary name still fits.
std::string PartialPrefix(const std::string& path) {
    constexpr size_t kLongestName = 255;
    constexpr size_t kRoom = kLongestName - kPartial.size() - 6;
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > kRoom) {
        size_t cut = kRoom;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    return name + std::string(kPartial);
}

// Removes temporary files that earlier saves of `path` left when they were killed: no
// process holds their lock any more, and they are not brand new (a save takes its lock
// right after creating the file).
void SweepLeftovers(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string prefix = PartialPrefix(path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) {
            continue;
        }
        const std::string leftover = folder + "/" + std::string(name);
        UniqueFd fd(::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::getuid() && st.st_mtime + kLeftoverAge < now &&
            ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            ::unlink(leftover.c_str());
        }
    }
    ::closedir(dir);
}

}  // namespace

namespace {

// Reads the whole file into the buffer that `grow(size)` gives (keeping what was read), and
// returns how many bytes it holds. A regular file is read straight into a buffer of its
// size; the loop still follows a file that grows or shrinks meanwhile.
template <typename Grow>
size_t ReadWhole(const std::string& path, Grow grow) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        throw FileError(path, errno);
    }
    struct stat info {};
    size_t size = 0;
    char* buffer = nullptr;
    if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        size = static_cast<size_t>(info.st_size) + 1;
        buffer = grow(size);
    }
    size_t used = 0;
    for (;;) {
        if (used == size) {
            size = std::max<size_t>(size * 2, 64 * 1024);
            buffer = grow(size);
        }
        const ssize_t n = ::read(fd.get(), buffer + used, size - used);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(path, errno);
        }
        if (n == 0) {
            return used;
        }
        used += static_cast<size_t>(n);
    }
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    bytes.resize(ReadWhole(path, [&bytes](size_t size) {
        bytes.resize(size);
        return bytes.data();
    }));
    return bytes;
}

FileContents::FileContents(const std::string& path) {
    size_t capacity = 0;
    size_ = ReadWhole(path, [this, &capacity](size_t size) {
        // Left uncleared (it is read into), and in huge pages when large.
        std::unique_ptr<char[], FreeDeleter> bigger = AllocateLarge(size);
        if (data_) {
            std::memcpy(bigger.get(), data_.get(), capacity);
        }
        data_ = std::move(bigger);
        capacity = size;
        return data_.get();
    });
}

MappedFile::MappedFile(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) {
        throw FileError(path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileError(path, "not a regular file");
    }
    if (info.st_size == 0) {
        return;
    }
    size_ = static_cast<size_t>(info.st_size);
    // Populated at once: one pass in the kernel instead of a fault for every page.
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
    if (mapped == MAP_FAILED) {
        throw FileError(path, errno);
    }
    data_ = mapped;
}

MappedFile::~MappedFile() {
    if (data_ != nullptr) {
        ::munmap(data_, size_);
    }
}

void WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned mode, Flush flush) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        // A file asked to be owner-only holds what others must not read (keys): an older
        // copy made readable by hand does not lend it its permissions.
        const unsigned kept = existing.st_mode & 07777;
        mode = (mode & 077) == 0 ? kept & ~077u : kept;
    }
    SweepLeftovers(path);
    const size_t slash = path.rfind('/');
    std::string tmpl =
        path.substr(0, slash == std::string::npos ? 0 : slash + 1) + PartialPrefix(path) + "XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        throw FileError(path, errno);
    }
    ::flock(fd.get(), LOCK_EX);
    std::string tmpPath(name.data());
    try {
        mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd.get(), static_cast<mode_t>(mode) & ~mask) != 0 ||
            (WriteAll(fd.get(), bytes, path), flush == Flush::ToDisk && ::fsync(fd.get()) != 0)) {
            throw FileError(path, errno);
        }
        if (::close(fd.release()) != 0 || ::rename(tmpPath.c_str(), path.c_str()) != 0) {
            throw FileError(path, errno);
        }
    } catch (...) {
        ::unlink(tmpPath.c_str());
        throw;
    }
    if (flush == Flush::No) {
        return;
    }
    // Make the rename itself durable.
    UniqueFd dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

}  // namespace quill
