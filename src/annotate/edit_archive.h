#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "annotate/edit_document.h"

namespace quill {

// Finished edits kept so that the files they produced can be opened again with every item
// editable. One folder per edit under `folder` (owner-only, 0700, checked like the temporary
// folder), named by the SHA-256 of the produced file: document.json and original.png, with a
// README.md describing them (edit_archive_format.md). The picture is the one before anything
// was drawn, so the folder never leaves this computer.
class EditArchive {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    EditArchive(const std::string& folder, Clock clock);

    const std::string& Folder() const { return folder_; }

    // Keeps `document` for the file at `produced` (hashed as it is now), replacing what was
    // kept for the same bytes, then expires what is older than `keepDays` days. Nothing is
    // kept with 0 days. Throws QuillError when the file cannot be read or the folder cannot
    // be had or written.
    void Keep(const EditDocument& document, const std::string& produced, int keepDays);

    // The edit kept for the file at `path`, when one was kept for its bytes as they are now.
    // Nothing when none was, or the file cannot be read. Throws QuillError saying why when the
    // document is damaged, foreign, newer than this program, or its picture is missing or does
    // not fit it.
    std::optional<EditDocument> Find(const std::string& path) const;

    // Removes the edits kept more than `keepDays` days ago (all with 0). Entries this program
    // did not write are left alone, and so is a folder that is not private.
    void Expire(int keepDays);

    // Removes every kept edit.
    void ForgetAll();

private:
    void MakeFolder() const;
    bool FolderUsable() const;

    std::string folder_;  // ends in "/"
    Clock clock_;
};

}  // namespace quill
