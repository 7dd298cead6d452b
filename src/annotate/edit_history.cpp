/*
 * Holds the snapshots in order with an index into them; undo and redo only move the index and
 * never copy a state.
 */
#include "annotate/edit_history.h"

#include <utility>

namespace quill {

EditHistory::EditHistory(DocumentState opening) {
    states_.push_back(std::move(opening));
}

bool EditHistory::Record(DocumentState state) {
    if (state == Current()) {
        return false;
    }
    // Drops the steps undone before: standing at 1 of four states, states 2 and 3 go before the
    // push.
    states_.erase(states_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, states_.end());
    states_.push_back(std::move(state));
    ++at_;
    return true;
}

bool EditHistory::Undo() {
    if (!CanUndo()) {
        return false;
    }
    --at_;
    return true;
}

bool EditHistory::Redo() {
    if (!CanRedo()) {
        return false;
    }
    ++at_;
    return true;
}

}  // namespace quill
