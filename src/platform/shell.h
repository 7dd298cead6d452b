#pragma once

#include <string>

namespace quill {

// Hands addresses and folders to the desktop (xdg-open).
class Shell {
public:
    virtual ~Shell() = default;
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void OpenFolder(const std::string& path) = 0;
};

}  // namespace quill
