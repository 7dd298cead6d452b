#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::imagehost {

// Why `key` cannot be an upload key; empty when it can. An empty key, or one of only spaces,
// would let through uploads that carry no key and hand the uploader file to anyone.
std::string KeyProblem(std::string_view key);

// The keys in the text of a key file, one a line. Spaces, tabs and a carriage return at the
// end of a line are not part of its key (editors and Windows leave them); lines left empty
// by that, and lines starting with '#', hold no key.
std::vector<std::string> KeysInFile(std::string_view text);

}  // namespace quill::imagehost
