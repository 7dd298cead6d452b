/*
 * Hands a finished edit to the archive off the GUI thread, with no archive doing nothing and an
 * unset days function passing 0. A QuillError becomes a message instead of propagating.
 */
#include "app/edit_keeping.h"

#include "support/errors.h"

namespace quill {

void KeepEdit(const EditKeeping& keeping, const EditDocument& document, const std::string& produced,
              Waiter& waiter, Prompts& prompts) {
    if (keeping.archive == nullptr) {
        return;
    }
    const int days = keeping.days ? keeping.days() : 0;
    try {
        waiter.RunOffThread([&] { keeping.archive->Keep(document, produced, days); });
    } catch (const QuillError& e) {
        prompts.ShowMessage(std::string("The edit was not kept for editing again: ") + e.what());
    }
}

}  // namespace quill
