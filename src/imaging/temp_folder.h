#pragma once

#include <string>
#include <string_view>

namespace quill {

// The temporary folder for captures and processed pictures, ending in "/": a folder of this
// user only under $TMPDIR (else /tmp), named "quill-uploader-<uid>-" and six characters that
// mkdtemp chose, so nobody can make it first and nobody's file or link at a name known in
// advance stands in the way. Every process of the user finds the same folder again: the
// first by name among the folders of that form that pass the checks (a directory, not a
// link, owned by this user, no access for others); anything else of that form is passed
// over. Files deleted "because they lie in the temporary folder" are then always this
// program's own. Throws FileError when no such folder can be had.
std::string TempFolder();

// Creates the file `path` for writing with O_CREAT | O_EXCL (never following a link, never
// truncating a file that exists) and returns its descriptor. When the name is taken, the
// same file name is tried in a new folder of its own beside it (mkdtemp, "again-XXXXXX"),
// so the name the user and the image host see stays while the path is new; `path` is
// changed to the file created. Throws FileError.
int CreateNewFile(std::string& path, unsigned mode);

// Writes `bytes` to a new file at `path`, or at the path CreateNewFile takes in its place,
// and returns the path written. A file that cannot be written whole is removed. Throws
// FileError.
std::string WriteNewFile(const std::string& path, std::string_view bytes, unsigned mode);

// Whether `path` lies in the temporary folder `tempFolder` (ending in "/"): directly, or in
// a folder CreateNewFile made there for a taken name. Other subfolders do not count. Both
// sides are compared in lower case.
bool InTempFolder(const std::string& path, const std::string& tempFolder);

// Removes the file at `path`; when it lay in a folder CreateNewFile made for it inside
// `tempFolder`, that folder goes too once empty. Failures are ignored.
void RemoveTempFile(const std::string& path, const std::string& tempFolder);

}  // namespace quill
