#pragma once

#include <string>

namespace quill {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string Text() const = 0;
    virtual bool HasImage() const = 0;
};

}  // namespace quill
