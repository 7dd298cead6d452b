/*
 * Keeps the main window's service choice in the options store as a service word beside the older
 * index, and tells when a change to the imported uploaders removes the selected one.
 */
#include "app/service_selection.h"

#include <algorithm>

#include "settings/option_schema.h"
#include "upload/service_list.h"

namespace quill {

RestoredService RestoreSelectedService(const KeyValueStore& store, int storedIndex,
                                       const std::vector<std::string>& imported,
                                       const UploaderStore& uploaders) {
    const std::optional<std::string> word = store.Read(kOptionsSection, kSelectedServiceEntry);
    // An empty word is what SaveSelectedService writes for nothing selected, so it is read back
    // like a missing entry and the stored index decides.
    if (!word || word->empty()) {
        return {storedIndex, {}};
    }
    if (const std::optional<int> index = ServiceIndexForName(*word, imported)) {
        return {*index, {}};
    }
    // The store is asked why the word does not resolve, with a generic reason when it has none;
    // the index -1 keeps any other service from being chosen in its place.
    std::string why = uploaders.Problem(*word);
    if (why.empty()) {
        why = "it was not among the uploaders read at start-up";
    }
    return {-1, "The selected uploader \"" + *word + "\" cannot be used: " + why};
}

void SaveSelectedService(KeyValueStore& store, int index,
                         const std::vector<std::string>& imported) {
    const std::vector<std::string> words = ServiceWords(imported);
    // Negative or out-of-range indexes, -1 for none included, store an empty word.
    const bool known = index >= 0 && static_cast<size_t>(index) < words.size();
    store.Write(kOptionsSection, kSelectedServiceEntry,
                known ? words[static_cast<size_t>(index)] : std::string());
}

std::optional<std::string> SelectedUploaderGoing(int selected,
                                                 const std::vector<std::string>& before,
                                                 const std::vector<std::string>& after) {
    // Indexes below kFirstImportedService are built-in services, which a change to the imported
    // uploaders never removes.
    if (selected < kFirstImportedService) {
        return std::nullopt;
    }
    const auto at = static_cast<size_t>(selected - kFirstImportedService);
    // Matching is by word, so an uploader that only moves within the list, say from before[1] to
    // after[0], is not going.
    if (at >= before.size() || std::find(after.begin(), after.end(), before[at]) != after.end()) {
        return std::nullopt;
    }
    return before[at];
}

}  // namespace quill
