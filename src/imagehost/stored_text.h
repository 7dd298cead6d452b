#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quill::imagehost {

// The longest name of a picture the records keep, in bytes.
constexpr size_t kMaxStoredNameBytes = 255;

// Text a client sent, as the records keep it: valid UTF-8 of at most `maxBytes` bytes,
// cut after the last whole character that fits. Bytes that are not part of valid UTF-8,
// and NUL (which PostgreSQL cannot keep in text), become U+FFFD. Both record stores keep
// text this way, so a name reads back the same from either.
std::string StorableText(std::string_view text, size_t maxBytes);

}  // namespace quill::imagehost
