#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "annotate/edit_history.h"
#include "support/geometry.h"

namespace quill {

// The version of document.json this program writes and the newest it reads.
inline constexpr int kEditRecordVersion = 1;

// What document.json of a kept edit holds (edit_archive_format.md describes the file): the
// items and the crop, the original picture's size, the file the edit produced and when the
// edit was kept. The picture itself lies beside it.
struct EditRecord {
    DocumentState state;
    Size picture;
    std::string producedPath;    // absolute, as it was written
    std::string producedSha256;  // of the produced file's bytes, 64 lowercase hex digits
    int64_t keptAt = 0;          // seconds since 1970-01-01 UTC
    friend bool operator==(const EditRecord&, const EditRecord&) = default;
};

// The record as document.json (UTF-8; text that is not UTF-8 is replaced, never refused).
std::string EditRecordJson(const EditRecord& record);

// Reads document.json. Throws QuillError saying why a document is refused: not JSON, not a
// kept edit of this program, a newer version, or a field missing, of the wrong kind or out
// of its range (a shape not known, a point far outside any picture, a path that is not a
// plain absolute one, a crop outside the picture).
EditRecord ParseEditRecord(std::string_view json);

// Only the time a document was kept, from any JSON object that has it as a number; nothing
// otherwise. For expiring documents that cannot be read whole.
std::optional<int64_t> KeptAtOf(std::string_view json);

}  // namespace quill
