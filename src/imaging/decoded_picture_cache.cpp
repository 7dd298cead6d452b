#include "imaging/decoded_picture_cache.h"

#include <sys/stat.h>

namespace quill {

std::optional<FileIdentity> FileIdentity::Of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

void DecodedPictureCache::Keep(const std::string& path, const FileIdentity& identity,
                               const std::shared_ptr<const Bitmap>& picture) {
    path_ = path;
    identity_ = identity;
    picture_ = picture;
}

std::shared_ptr<const Bitmap> DecodedPictureCache::Find(const std::string& path) const {
    if (path != path_) {
        return nullptr;
    }
    const std::optional<FileIdentity> now = FileIdentity::Of(path);
    return now && *now == identity_ ? picture_ : nullptr;
}

}  // namespace quill
