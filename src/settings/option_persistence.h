#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/key_value_store.h"
#include "settings/option_values.h"

namespace quill {

// "TRUE", "YES", "Y" are true and "FALSE", "NO", "N" false, in any letter case; a decimal
// number counts as true when it is not zero. Anything else cannot be read.
std::optional<bool> ParseFlag(std::string_view text);

// A decimal number that fits an int; nothing otherwise.
std::optional<int> ParseNumber(std::string_view text);

// Reads every option of `values` from section [QuilletUploader], in schema order. A missing
// entry, or one that cannot be read as its type, leaves the option as it is; because radio
// buttons are restored in order, the last member stored "TRUE" ends up selected.
void RestoreOptions(const KeyValueStore& store, OptionValues& values);

// Writes every option, defaults included, in schema order (does not flush).
void SaveOptions(KeyValueStore& store, const OptionValues& values);

}  // namespace quill
