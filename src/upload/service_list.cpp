/*
 * Builds the ordered list of service words, three built-in words followed by the imported names,
 * and finds a word's index in that list.
 */
#include "upload/service_list.h"

namespace quill {

std::vector<std::string> ServiceWords(const std::vector<std::string>& importedNames) {
    std::vector<std::string> words{"imgur", "imageshack", "imgur-v3"};
    words.insert(words.end(), importedNames.begin(), importedNames.end());
    return words;
}

std::optional<int> ServiceIndexForName(const std::string& word,
                                       const std::vector<std::string>& importedNames) {
    const std::vector<std::string> words = ServiceWords(importedNames);
    for (size_t i = 0; i < words.size(); ++i) {
        // Exact, case-sensitive comparison where the first match wins, so an imported name "imgur"
        // still yields 0.
        if (words[i] == word) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

}  // namespace quill
