#pragma once

namespace quill {

// The README.md written into the folder of kept edits: edit_archive_format.md as it stands
// in the source tree, built in.
extern const char* const kEditArchiveReadme;

}  // namespace quill
