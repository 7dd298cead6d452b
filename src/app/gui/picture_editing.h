#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/edit_keeping.h"
#include "app/file_edit.h"
#include "capture/capture_editor.h"
#include "platform/key_value_store.h"
#include "platform/prompts.h"
#include "platform/waiter.h"

namespace quill {

// Captures through the editor window, while `editsCaptures` (the settings window's "Edit
// each capture before it is stored or sent", read at every capture) says so. The raw
// capture is decoded, edited while the program waits, and rewritten in place as a bitmap;
// the edit is kept for the file the capture becomes.
class WindowCaptureEditor : public CaptureEditor {
public:
    WindowCaptureEditor(std::function<bool()> editsCaptures, KeyValueStore& store, Waiter& waiter,
                        Prompts& prompts, EditKeeping keeping = {})
        : editsCaptures_(std::move(editsCaptures)),
          store_(store),
          waiter_(waiter),
          prompts_(prompts),
          keeping_(std::move(keeping)) {}

    bool EditsCaptures() const override { return editsCaptures_(); }
    std::optional<std::string> EditCapture(const std::string& raw) override;
    void EditProduced(const std::string& processed) override;

private:
    std::function<bool()> editsCaptures_;
    KeyValueStore& store_;  // the tools' styles
    Waiter& waiter_;
    Prompts& prompts_;
    EditKeeping keeping_;
    std::optional<EditDocument> lastEdit_;  // until the file it produces is known
};

// The file flow's editor: the editor window, opened without waiting.
class WindowPictureEditor : public PictureEditorPort {
public:
    WindowPictureEditor(KeyValueStore& store, Waiter& waiter) : store_(store), waiter_(waiter) {}
    void Open(EditDocument document, const std::string& name,
              std::function<void(std::optional<EditOutcome>)> done) override;

private:
    KeyValueStore& store_;  // the tools' styles
    Waiter& waiter_;
};

}  // namespace quill
