#pragma once

#include <functional>
#include <string>

#include "annotate/edit_archive.h"
#include "annotate/edit_document.h"
#include "platform/prompts.h"
#include "platform/waiter.h"

namespace quill {

// Where finished edits are kept to be opened again (none: they are not), and for how many
// days (read on the GUI thread when an edit is kept).
struct EditKeeping {
    EditArchive* archive = nullptr;
    std::function<int()> days;
};

// Keeps a finished edit for the file it produced, off the GUI thread, when `keeping` has an
// archive. The file is made either way: a failure only costs opening the edit again, and is
// told.
void KeepEdit(const EditKeeping& keeping, const EditDocument& document, const std::string& produced,
              Waiter& waiter, Prompts& prompts);

}  // namespace quill
