#pragma once

#include <optional>

#include "platform/key_value_store.h"
#include "settings/option_values.h"
#include "settings/window_placement.h"

namespace quill {

// One window's persisted state: its option values and its position. Saving writes every
// value and the placement, then flushes the store; a window also saves at exit when
// nothing was saved since its values were restored.
class FormStorage {
public:
    explicit FormStorage(KeyValueStore& store) : store_(store) {}

    // Reads the values into `values` (schema defaults stay where nothing readable is stored).
    void Restore(OptionValues& values);
    std::optional<Point> RestoredPosition(const ScreenInfo& screen) const;

    // Throws what the store throws (the caller shows it and goes on).
    void Save(const OptionValues& values, const Rect& normal, const ScreenInfo& screen);

    bool savedSinceRestore() const { return saved_; }

private:
    KeyValueStore& store_;
    bool saved_ = false;
};

}  // namespace quill
