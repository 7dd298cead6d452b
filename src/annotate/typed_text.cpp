/*
 * Adds what needs the text's layout to a TextEditing: Up and Down, placing and dragging the caret
 * with the pointer, selecting a word, and the boxes to draw. Each call builds a fresh TextLayout
 * from the item's first point and font size, so moving or resizing the item never leaves a stale
 * layout. goalX_ keeps the caret's column across a run of Up and Down presses and is reset by any
 * other key, press or word selection; selecting_ lets DragTo act only after Press.
 */
#include "annotate/typed_text.h"

namespace quill {

namespace {

// An item with no points is laid out from the origin.
Point Corner(const Annotation& item) {
    return item.points.empty() ? Point{} : item.points.front();
}

}  // namespace

TextLayout TypedText::Layout(const Annotation& item, const TextMetrics& metrics) const {
    // Laid out without the composition, which callers end before using it.
    return {editing_.Text(), Corner(item), item.fontSize, metrics};
}

bool TypedText::Key(EditorKey key, KeyModifiers modifiers, const Annotation& item,
                    const TextMetrics& metrics) {
    // Any other key drops the remembered column.
    if (key != EditorKey::Up && key != EditorKey::Down) {
        goalX_.reset();
        return editing_.Key(key, modifiers);
    }
    editing_.Compose({});  // a composition ends with any key
    const TextLayout layout = Layout(item, metrics);
    const size_t line = layout.LineOf(editing_.Caret());
    // Kept across presses, so going down through a short line onto a long one returns to the first
    // column.
    if (!goalX_) {
        goalX_ = layout.XOf(editing_.Caret());
    }
    size_t target = 0;
    if (key == EditorKey::Up) {
        // Up on the first line goes to the text's start, Down on the last to its end.
        target = line == 0 ? 0 : layout.OffsetOnLine(line - 1, *goalX_);
    } else {
        target = line + 1 == layout.Lines() ? editing_.Text().size()
                                            : layout.OffsetOnLine(line + 1, *goalX_);
    }
    editing_.MoveTo(target, modifiers.shift);
    return true;
}

void TypedText::Press(Point at, bool extend, const Annotation& item, const TextMetrics& metrics) {
    editing_.Compose({});
    goalX_.reset();
    editing_.MoveTo(Layout(item, metrics).OffsetAt(at), extend);
    selecting_ = true;
}

void TypedText::DragTo(Point at, const Annotation& item, const TextMetrics& metrics) {
    if (selecting_) {
        editing_.MoveTo(Layout(item, metrics).OffsetAt(at), true);
    }
}

void TypedText::SelectWordAt(Point at, const Annotation& item, const TextMetrics& metrics) {
    editing_.Compose({});
    goalX_.reset();
    // A drag after a word selection leaves the word selected.
    selecting_ = false;
    editing_.SelectWordAt(Layout(item, metrics).OffsetAt(at));
}

TypingMarks TypedText::Marks(const Annotation& item, const TextMetrics& metrics) const {
    // Laid out with the composition spliced in, as drawn.
    const TextLayout shown(editing_.Shown(), Corner(item), item.fontSize, metrics);
    TypingMarks marks;
    marks.caret = shown.CaretBox(editing_.ShownCaret());
    marks.selection = shown.RangeBoxes(editing_.SelectionStart(), editing_.SelectionEnd());
    // The composition's bytes follow the caret in the shown text; with none the range is empty and
    // gives no boxes.
    marks.composing =
        shown.RangeBoxes(editing_.Caret(), editing_.Caret() + editing_.Preedit().size());
    return marks;
}

}  // namespace quill
