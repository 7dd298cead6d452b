#pragma once

#include <cstddef>
#include <vector>

#include "annotate/annotation.h"
#include "support/geometry.h"

namespace quill {

// What undo takes back: the items and the crop, as values.
struct DocumentState {
    std::vector<Annotation> items;
    Rect crop;
    friend bool operator==(const DocumentState&, const DocumentState&) = default;
};

// Undo and redo as a line of snapshots of the document, the opening state first. No limit:
// the snapshots are item values, never pixels.
class EditHistory {
public:
    explicit EditHistory(DocumentState opening);

    // The state the history stands at (the document as of the last finished edit).
    const DocumentState& Current() const { return states_[at_]; }
    const DocumentState& Opening() const { return states_.front(); }

    // Records `state` as the next step, dropping the steps undone before. Returns false (and
    // records nothing) when it equals the current state.
    bool Record(DocumentState state);

    bool CanUndo() const { return at_ > 0; }
    bool CanRedo() const { return at_ + 1 < states_.size(); }
    // Steps back or forward; false when there is nowhere to go.
    bool Undo();
    bool Redo();

private:
    std::vector<DocumentState> states_;
    size_t at_ = 0;
};

}  // namespace quill
