/*
 * Shows a failed outcome's text in an error or message box according to its kind, then passes any
 * status text to the setter when one is given.
 */
#include "imaging/size_optimizer.h"

namespace quill {

void ShowResizeFailure(const ResizeOutcome& outcome, Prompts& prompts,
                       const std::function<void(const std::string&)>& setStatus) {
    if (outcome.shown == ResizeOutcome::Shown::Error) {
        prompts.ShowError(outcome.failure);
    } else {
        prompts.ShowMessage(outcome.failure);
    }
    if (!outcome.statusAfterwards.empty() && setStatus) {
        setStatus(outcome.statusAfterwards);
    }
}

}  // namespace quill
