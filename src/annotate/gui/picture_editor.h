#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "annotate/edit_document.h"
#include "platform/key_value_store.h"
#include "platform/waiter.h"
#include "support/bitmap.h"

namespace quill {

// The editor window's entry points. `name` titles the window; `store` keeps the tools'
// styles across sessions; flattening runs off the window's thread through `waiter`. The result is
// the flattened picture at the picture's own resolution with the crop applied, with the items and
// the crop that made it; nothing when the user cancelled.

// Runs the editor and waits for it (a nested event loop): the capture flow.
std::optional<EditOutcome> RunPictureEditor(std::shared_ptr<const Bitmap> picture,
                                            const std::string& name, KeyValueStore& store,
                                            Waiter& waiter);

// Opens the editor on `document` (a kept edit's items and crop over its original, or a plain
// picture without items) and returns at once; `done` runs when the user finishes or cancels.
// The window deletes itself afterwards.
void OpenPictureEditor(EditDocument document, const std::string& name, KeyValueStore& store,
                       Waiter& waiter, std::function<void(std::optional<EditOutcome>)> done);

}  // namespace quill
