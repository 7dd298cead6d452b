/*
 * Moves one window's option values and placement to and from a key-value store, and tracks whether
 * a save has finished since the last restore.
 */
#include "settings/form_storage.h"

#include "settings/option_persistence.h"

namespace quill {

void FormStorage::Restore(OptionValues& values) {
    RestoreOptions(store_, values);
    saved_ = false;
}

std::optional<Point> FormStorage::RestoredPosition(const ScreenInfo& screen) const {
    return RestorePlacement(store_, screen);
}

void FormStorage::Save(const OptionValues& values, const Rect& normal, const ScreenInfo& screen) {
    SaveOptions(store_, values);
    SavePlacement(store_, normal, screen);
    store_.Flush();
    // This is reached only when Flush returns. A throwing store leaves the flag false, so the save
    // at exit tries again.
    saved_ = true;
}

}  // namespace quill
