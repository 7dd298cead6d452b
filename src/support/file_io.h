#pragma once

#include <string>
#include <string_view>

namespace quill {

// Reads a whole file; throws FileError when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

// Replaces `path` with `bytes` so that a crash leaves either the old or the new file whole:
// the bytes go to a temporary file in the same folder, are flushed to disk, and the
// temporary file is renamed over `path`. A new file gets `mode` (before the umask);
// an existing file keeps its permissions. Temporary files that killed saves of `path` left
// behind are removed first. Throws FileError.
void WriteFileAtomic(const std::string& path, std::string_view bytes, unsigned mode = 0644);

}  // namespace quill
