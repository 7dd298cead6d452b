#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "annotate/annotation.h"
#include "annotate/canvas.h"
#include "annotate/editor_input.h"
#include "annotate/text_editing.h"
#include "annotate/text_layout.h"

namespace quill {

// What shows where the typing is: the caret, the selection and an input method's
// composition, in picture pixels.
struct TypingMarks {
    Rect caret;
    std::vector<Rect> selection;
    std::vector<Rect> composing;
};

// The text item being typed into: its editing, and the keys and pointer that move the caret
// over the item's lines as drawn (Up and Down keep the place they started from across short
// lines). `item` is always the item as it stands, with the text typed so far.
class TypedText {
public:
    TypedText(size_t index, const std::string& text) : index_(index), editing_(text) {}

    size_t Index() const { return index_; }
    TextEditing& Editing() { return editing_; }
    const TextEditing& Editing() const { return editing_; }

    // Every key TextEditing takes, and Up and Down. Returns whether the key was used.
    bool Key(EditorKey key, KeyModifiers modifiers, const Annotation& item,
             const TextMetrics& metrics);
    // A press puts the caret at the point (with `extend` the selection runs there); until
    // the release, dragging selects.
    void Press(Point at, bool extend, const Annotation& item, const TextMetrics& metrics);
    bool Selecting() const { return selecting_; }
    void DragTo(Point at, const Annotation& item, const TextMetrics& metrics);
    void Release() { selecting_ = false; }
    void SelectWordAt(Point at, const Annotation& item, const TextMetrics& metrics);
    // Typing, pasting or composing: the place for Up and Down starts afresh.
    void Edited() { goalX_.reset(); }

    TypingMarks Marks(const Annotation& item, const TextMetrics& metrics) const;

private:
    TextLayout Layout(const Annotation& item, const TextMetrics& metrics) const;

    size_t index_;
    TextEditing editing_;
    std::optional<int> goalX_;
    bool selecting_ = false;
};

}  // namespace quill
