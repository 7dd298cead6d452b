#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/file_edit.h"
#include "capture/capture_editor.h"
#include "platform/key_value_store.h"
#include "platform/waiter.h"

namespace quill {

// Captures through the editor window, while `editsCaptures` (the settings window's "Edit
// each capture before it is stored or sent", read at every capture) says so. The raw
// capture is decoded, edited while the program waits, and rewritten in place as a bitmap.
class WindowCaptureEditor : public CaptureEditor {
public:
    WindowCaptureEditor(std::function<bool()> editsCaptures, KeyValueStore& store, Waiter& waiter)
        : editsCaptures_(std::move(editsCaptures)), store_(store), waiter_(waiter) {}

    bool EditsCaptures() const override { return editsCaptures_(); }
    std::optional<std::string> EditCapture(const std::string& raw) override;

private:
    std::function<bool()> editsCaptures_;
    KeyValueStore& store_;  // the tools' styles
    Waiter& waiter_;
};

// The file flow's editor: the editor window, opened without waiting.
class WindowPictureEditor : public PictureEditorPort {
public:
    WindowPictureEditor(KeyValueStore& store, Waiter& waiter) : store_(store), waiter_(waiter) {}
    void Open(std::shared_ptr<const Bitmap> picture, const std::string& name,
              std::function<void(std::optional<Bitmap>)> done) override;

private:
    KeyValueStore& store_;  // the tools' styles
    Waiter& waiter_;
};

}  // namespace quill
