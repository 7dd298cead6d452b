#pragma once

#include <functional>
#include <optional>
#include <string>

#include "support/bitmap.h"

namespace quill {

// The desktop's clipboard: link texts out, pictures in and out.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual std::string Text() const = 0;
    // Whether the clipboard holds a picture (any image type).
    virtual bool HasImage() const = 0;
    // The clipboard's picture (three channels, or four when it carries transparency);
    // nothing when it holds none or the picture cannot be read.
    virtual std::optional<Bitmap> Image() const = 0;
    virtual void SetImage(const Bitmap& picture) = 0;
    // `changed` runs after every change of the clipboard's content; one handler, a later
    // call replaces the earlier one, and an empty one removes it.
    virtual void OnChanged(std::function<void()> changed) = 0;
};

}  // namespace quill
