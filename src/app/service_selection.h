#pragma once

#include <string>
#include <vector>

#include "platform/key_value_store.h"

namespace quill {

// The selected service is kept twice: as ComboBox1_ItemIndex, which keeps its meaning for
// the two original interfaces, and as the service word in ComboBox1_Service, so that a
// selected imported uploader is found again after others were imported or removed.
inline constexpr const char* kSelectedServiceEntry = "ComboBox1_Service";

// The entry to select: the stored word's entry when it names one of the list, else
// `storedIndex` (already checked to be 0 or 1).
int RestoredServiceIndex(const KeyValueStore& store, int storedIndex,
                         const std::vector<std::string>& imported);

// Writes the word of entry `index` (nothing selected: an empty word).
void SaveSelectedService(KeyValueStore& store, int index, const std::vector<std::string>& imported);

}  // namespace quill
