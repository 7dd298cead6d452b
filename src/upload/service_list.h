#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quill {

// The entries of the service selector, by index: the two original interfaces keep 0 and 1,
// the Imgur v3 preset is 2, and the imported uploaders follow in the store's order.
inline constexpr int kImgurService = 0;
inline constexpr int kImageShackService = 1;
inline constexpr int kImgurV3Service = 2;
inline constexpr int kFirstImportedService = 3;

// The word of each entry, in index order: "imgur", "imageshack", "imgur-v3", then the
// imported uploaders' service names.
std::vector<std::string> ServiceWords(const std::vector<std::string>& importedNames);

// The index of the entry named exactly `word`; nothing for an unknown word.
std::optional<int> ServiceIndexForName(const std::string& word,
                                       const std::vector<std::string>& importedNames);

}  // namespace quill
