#pragma once

#include <string>

namespace quill {

// Shows (or, headless, only decodes) the picture about to be sent; throws when it cannot
// be decoded.
class PicturePreview {
public:
    virtual ~PicturePreview() = default;
    virtual void LoadPic(const std::string& path) = 0;
};

}  // namespace quill
