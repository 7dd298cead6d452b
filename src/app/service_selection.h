#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/key_value_store.h"
#include "upload/custom/uploader_store.h"

namespace quill {

// The selected service is kept twice: as ComboBox1_ItemIndex, which keeps its meaning for
// the two original interfaces, and as the service word in ComboBox1_Service, so that a
// selected imported uploader is found again after others were imported or removed.
inline constexpr const char* kSelectedServiceEntry = "ComboBox1_Service";

// The selector entry the stored values choose.
struct RestoredService {
    int index = -1;       // -1: none
    std::string problem;  // why the stored choice cannot be used; empty when it can
};

// The stored word's entry when it names one of the list; without a stored word (options
// written before uploaders existed) `storedIndex` (already checked to be 0 or 1). A stored
// word that names no entry, an imported uploader whose file was removed or no longer reads,
// selects nothing and says why (`uploaders` knows): falling back to another service would
// send the user's pictures to a destination they did not choose.
RestoredService RestoreSelectedService(const KeyValueStore& store, int storedIndex,
                                       const std::vector<std::string>& imported,
                                       const UploaderStore& uploaders);

// Writes the word of entry `index` (nothing selected: an empty word).
void SaveSelectedService(KeyValueStore& store, int index, const std::vector<std::string>& imported);

// The word of the selected entry `selected` when the imported uploaders change from `before`
// to `after` and the selected one is among those that go; nothing otherwise. The selector
// then falls back to its first entry, which the files waiting for that uploader must not
// follow.
std::optional<std::string> SelectedUploaderGoing(int selected,
                                                 const std::vector<std::string>& before,
                                                 const std::vector<std::string>& after);

}  // namespace quill
