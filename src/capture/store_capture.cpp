/*
 * Copies a processed capture into the captures folder without ever replacing a file. StoreCapture
 * picks a name and CopyNew creates it exclusively and streams the bytes with sendfile. A taken
 * name sends StoreCapture round again with a random number in front. Errors from the copy come
 * back as the outcome's failure text, not as exceptions.
 */
#include "capture/store_capture.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <random>
#include <utility>

#include "support/errors.h"
#include "support/unique_fd.h"

namespace quill {

namespace {

namespace fs = std::filesystem;

enum class CopyResult { Done, Taken };

// Copies into a file that must not exist yet (O_EXCL), so a name taken between the check
// and the copy is never overwritten. A partly written copy is removed.
CopyResult CopyNew(const std::string& source, const std::string& target) {
    const UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        throw FileError(source, errno);
    }
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) {
        throw FileError(source, errno);
    }
    UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0) {
        if (errno == EEXIST) {
            return CopyResult::Taken;
        }
        throw FileError(target, errno);
    }
    off_t offset = 0;
    while (offset < info.st_size) {
        const ssize_t sent =
            ::sendfile(out.get(), in.get(), &offset, static_cast<size_t>(info.st_size - offset));
        // Zero bytes sent before st_size is reached means the source ended early; it is reported
        // as EIO.
        if (sent <= 0) {
            const int error = sent < 0 ? errno : EIO;
            if (error == EINTR) {
                continue;
            }
            ::unlink(target.c_str());
            throw FileError(target, error);
        }
    }
    if (::close(out.release()) != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        throw FileError(target, error);
    }
    return CopyResult::Done;
}

}  // namespace

CaptureStore::CaptureStore(std::function<int()> random) : random_(std::move(random)) {}

StoreOutcome CaptureStore::StoreCapture(const std::string& source,
                                        const std::string& capturesFolder) {
    if (source.empty() || capturesFolder.empty()) {
        // An empty source or folder stores nothing and reports no failure.
        return {};
    }
    try {
        std::error_code ec;
        // Errors here are ignored; a folder that is still missing fails in CopyNew's open and
        // comes back as the failure.
        fs::create_directories(capturesFolder, ec);
        std::string name = fs::path(source).filename().string();
        for (;;) {
            // capturesFolder must end in "/": the name is appended with no separator.
            std::string target = capturesFolder + name;
            // symlink_status counts a dangling link as taken; a name that appears after this check
            // is still refused by O_EXCL.
            if (!fs::exists(fs::symlink_status(target, ec)) &&
                CopyNew(source, target) == CopyResult::Done) {
                return {target, {}};
            }
            // Prefixes build up: if "shot.bmp" is taken it becomes for example "4217shot.bmp", and
            // if that is taken too, another number goes in front.
            name = std::to_string(random_()) + name;
        }
    } catch (const QuillError& e) {
        // Only QuillError and what derives from it becomes failure text; other exceptions pass
        // through.
        return {{}, e.what()};
    }
}

std::function<int()> SeededCaptureRandom() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    // The engine is shared, so every call, and every copy of the returned function, moves the same
    // generator on.
    return [engine] { return std::uniform_int_distribution<int>(0, 99998)(*engine); };
}

}  // namespace quill
