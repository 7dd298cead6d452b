#pragma once

#include "platform/clipboard.h"
#include "platform/shell.h"

namespace quill {

// Without a window neither the clipboard nor the browser is used: everything is dropped.
class NoDesktop : public Shell, public Clipboard {
public:
    void OpenUrl(const std::string&) override {}
    void OpenFolder(const std::string&) override {}
    void SetText(const std::string&) override {}
    std::string Text() const override { return {}; }
    bool HasImage() const override { return false; }
    std::optional<Bitmap> Image() const override { return std::nullopt; }
    void SetImage(const Bitmap&) override {}
    void OnChanged(std::function<void()>) override {}
};

}  // namespace quill
