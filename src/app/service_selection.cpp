#include "app/service_selection.h"

#include "settings/option_schema.h"
#include "upload/service_list.h"

namespace quill {

int RestoredServiceIndex(const KeyValueStore& store, int storedIndex,
                         const std::vector<std::string>& imported) {
    if (const auto word = store.Read(kOptionsSection, kSelectedServiceEntry)) {
        if (const auto index = ServiceIndexForName(*word, imported)) {
            return *index;
        }
    }
    return storedIndex;
}

void SaveSelectedService(KeyValueStore& store, int index,
                         const std::vector<std::string>& imported) {
    const std::vector<std::string> words = ServiceWords(imported);
    const bool known = index >= 0 && static_cast<size_t>(index) < words.size();
    store.Write(kOptionsSection, kSelectedServiceEntry,
                known ? words[static_cast<size_t>(index)] : std::string());
}

}  // namespace quill
