#pragma once

#include <string>
#include <string_view>

namespace quill {

// Removes every occurrence of each character of `chars` from `text`.
void RemoveChars(std::string& text, std::string_view chars);

// Deletes the first occurrence of `word` (ASCII letters compared without case) while any
// remains.
void RemoveAllNoCase(std::string& text, std::string_view word);

// Number of characters in UTF-8 text.
size_t Utf8Length(std::string_view text);

// Cuts `text` to at most `maxBytes` bytes without splitting a UTF-8 character.
void CutUtf8(std::string& text, size_t maxBytes);

// A file name the file system takes: "/" and NUL removed, the base cut so that base +
// suffix stays within 255 bytes, and "." or ".." (or nothing) never the whole name.
std::string SafeFileName(std::string base, const std::string& suffix);

}  // namespace quill
