/*
 * Holds the live state apart from its history. Edits change state_ at once and mark the area they
 * touched. Commit copies state_ into the history as one step. Undo and redo copy the history's
 * current state back into state_, drop the selection and mark the whole picture. Marks collect in
 * dirty_ until TakeDirty hands them over, clipped to the picture.
 */
#include "annotate/editor_document.h"

#include <algorithm>
#include <utility>

#include "annotate/annotation_geometry.h"
#include "annotate/hit_test.h"
#include "annotate/render.h"

namespace quill {

// state_ is declared before history_, so it is ready when the history copies it as its opening: no
// items and the whole picture as crop. A grip size below 1 becomes 1.
EditorDocument::EditorDocument(Size picture, const TextMetrics& metrics, int gripSize)
    : picture_(picture),
      metrics_(metrics),
      state_{{}, Whole()},
      history_(state_),
      gripSize_(std::max(gripSize, 1)) {}

// The new item is last, so it is drawn over the rest and found at the last index.
void EditorDocument::Add(Annotation item) {
    state_.items.push_back(std::move(item));
    MarkItemAt(state_.items.size() - 1);
}

// Marked before and after, so both the place the item leaves and the place it takes are repainted.
void EditorDocument::Replace(size_t index, Annotation item) {
    MarkItemAt(index);
    state_.items[index] = std::move(item);
    MarkItemAt(index);
}

void EditorDocument::Erase(size_t index) {
    MarkItemAt(index);
    // The selection follows the items: erasing item 1 while 3 is selected leaves item 2 selected,
    // and erasing the selected item clears it.
    if (selected_ == index) {
        selected_.reset();
    } else if (selected_ && *selected_ > index) {
        --*selected_;
    }
    state_.items.erase(state_.items.begin() + static_cast<std::ptrdiff_t>(index));
}

// Marks nothing; the session marks how the shown crop changed.
void EditorDocument::SetCrop(const Rect& crop) {
    state_.crop = crop;
}

bool EditorDocument::Commit() {
    return history_.Record(state_);
}

void EditorDocument::Select(std::optional<size_t> index) {
    if (index == selected_) {
        return;
    }
    MarkItemAt(selected_);
    selected_ = index;
    MarkItemAt(selected_);
}

bool EditorDocument::Undo() {
    if (!history_.Undo()) {
        return false;
    }
    ShowHistory();
    return true;
}

bool EditorDocument::Redo() {
    if (!history_.Redo()) {
        return false;
    }
    ShowHistory();
    return true;
}

// Pending changes (a text being typed) count as a step to take back.
bool EditorDocument::CanUndo() const {
    // Pending changes make undo possible even at the opening step, and Undo then drops them by
    // showing the history's state.
    return history_.CanUndo() || state_ != history_.Current();
}

bool EditorDocument::CanRedo() const {
    // Redo would overwrite state_ with the history's, so it is offered only when nothing is
    // pending.
    return history_.CanRedo() && state_ == history_.Current();
}

// Compared by value, so a change that is later put back by hand counts as no change.
bool EditorDocument::Changed() const {
    return state_ != history_.Opening();
}

void EditorDocument::Reopen(DocumentState opening) {
    state_ = std::move(opening);
    // A fresh history makes the reopened state the opening one, so Changed is false until
    // something differs.
    history_ = EditHistory(state_);
    selected_.reset();
    MarkAll();
}

void EditorDocument::SetGripSize(int pixels) {
    MarkItemAt(selected_);
    gripSize_ = std::max(pixels, 1);
    MarkItemAt(selected_);
}

// Half the grip, at least 2: a grip of 7 gives 3, and a grip of 3 gives 2.
int EditorDocument::Tolerance() const {
    return std::max(2, gripSize_ / 2);
}

std::optional<size_t> EditorDocument::ItemAt(Point at) const {
    return quill::ItemAt(state_.items, at, Tolerance(), metrics_);
}

Handle EditorDocument::HandleOn(size_t index, Point at) const {
    return quill::HandleOn(state_.items[index], at, gripSize_, Tolerance(), metrics_);
}

void EditorDocument::Mark(const Rect& r) {
    dirty_ = UnionOf(dirty_, r);
}

// Clipped to the picture and reset to empty, so each area is handed over once.
Rect EditorDocument::TakeDirty() {
    const Rect dirty = Intersection(dirty_, Whole());
    dirty_ = {};
    return dirty;
}

// An item's place with its grips and their outlines around it.
void EditorDocument::MarkItemAt(std::optional<size_t> index) {
    // The index may be empty, or past the items after an erase, and is then ignored.
    if (index && *index < state_.items.size()) {
        Mark(Inflated(ItemBounds(state_.items[*index], metrics_),
                      gripSize_ + DecorationLineWidth(gripSize_)));
    }
}

// Undo and redo land on a state the selection may not fit.
void EditorDocument::ShowHistory() {
    // The state is copied, not moved, because the history keeps its snapshot.
    state_ = history_.Current();
    selected_.reset();
    MarkAll();
}

}  // namespace quill
