#pragma once

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "support/bitmap.h"

namespace quill {

// A file as it is on disk now: what tells a rewritten file from the one decoded before.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    // Nothing when the file cannot be looked at.
    static std::optional<FileIdentity> Of(const std::string& path);
    bool operator==(const FileIdentity& other) const;
};

// The picture last decoded from a file or encoded into one, so that the steps that handle
// one file in turn (the preview, the size optimisation, the preview of a capture's PNG)
// decode it once. It holds that one picture (most often the one the preview shows, so it
// costs no memory of its own). A file replaced or changed since is not found.
class DecodedPictureCache {
public:
    // `identity` is the file's, taken before it was read or after it was written; `picture`
    // is exactly what decoding the file gives.
    void Keep(const std::string& path, const FileIdentity& identity,
              const std::shared_ptr<const Bitmap>& picture);

    // The picture decoded from `path` as the file is now; null when there is none.
    std::shared_ptr<const Bitmap> Find(const std::string& path) const;

private:
    std::string path_;
    FileIdentity identity_;
    std::shared_ptr<const Bitmap> picture_;
};

}  // namespace quill
