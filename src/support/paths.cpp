/*
 * Splits and tests "/"-separated path text without touching the disk: the folder and file name
 * come from the last "/", and the extension from the last dot of the file name.
 */
#include "support/paths.h"

#include "support/text_search.h"

namespace quill {

std::string WithTrailingSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') {
        return path;
    }
    return path + "/";
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LowerExtension(const std::string& path) {
    const std::string name = FileNameOf(path);
    // Searching only the file name keeps a dot in a folder from counting: "a.b/c" has no
    // extension, while "x.PNG" gives ".png".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : AsciiLower(name.substr(dot));
}

bool HasPictureExtension(const std::string& path) {
    const std::string ext = LowerExtension(path);
    return ext == ".jpg" || ext == ".png" || ext == ".gif" || ext == ".bmp";
}

}  // namespace quill
