#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/key_value_store.h"
#include "platform/waiter.h"
#include "support/bitmap.h"

namespace quill {

// The editor window's entry points. `name` titles the window; `store` keeps the tools'
// styles across sessions; flattening runs off the window's thread through `waiter`. The result is
// the flattened picture at the picture's own resolution with the crop applied; nothing when the
// user cancelled.

// Runs the editor and waits for it (a nested event loop): the capture flow.
std::optional<Bitmap> RunPictureEditor(std::shared_ptr<const Bitmap> picture,
                                       const std::string& name, KeyValueStore& store,
                                       Waiter& waiter);

// Opens the editor and returns at once; `done` runs when the user finishes or cancels. The
// window deletes itself afterwards.
void OpenPictureEditor(std::shared_ptr<const Bitmap> picture, const std::string& name,
                       KeyValueStore& store, Waiter& waiter,
                       std::function<void(std::optional<Bitmap>)> done);

}  // namespace quill
