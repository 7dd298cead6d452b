#pragma once

#include <string>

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

}  // namespace quill
