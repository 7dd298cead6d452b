#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "annotate/canvas.h"
#include "annotate/editor_input.h"
#include "support/geometry.h"

namespace quill {

// An input method's step while text is typed: the text it replaces around the caret, the
// text it commits, and the composition in progress, shown at the caret but not yet part of
// the text. Offsets in bytes.
struct Composition {
    std::string commit{};
    std::string preedit{};
    size_t preeditCaret = 0;         // within `preedit`
    std::ptrdiff_t replaceFrom = 0;  // from the caret, negative before it
    size_t replaceLength = 0;
};

// The caret's line with the caret and the selection's other end in it (clamped to the line),
// as an input method asks for them. Offsets in bytes.
struct SurroundingText {
    std::string line;
    size_t caret = 0;
    size_t anchor = 0;
};

// A text being typed: UTF-8 with a caret between characters (a byte offset that never
// splits a character) and a selection from an anchor to the caret. Lines are split by '\n'.
class TextEditing {
public:
    explicit TextEditing(const std::string& text = {});  // the caret at the end

    const std::string& Text() const { return text_; }
    size_t Caret() const { return caret_; }
    size_t Anchor() const { return anchor_; }  // the caret itself when nothing is selected
    bool HasSelection() const { return anchor_ != caret_; }
    size_t SelectionStart() const { return std::min(anchor_, caret_); }
    size_t SelectionEnd() const { return std::max(anchor_, caret_); }
    std::string SelectedText() const;

    // Inserts at the caret in place of the selection and moves the caret past it; control
    // characters other than '\n' and malformed UTF-8 bytes are left out.
    void Insert(const std::string& utf8);
    bool DeleteSelection();  // false when nothing was selected
    // Backspace, Delete, Left, Right, Home and End edit (see KeyModifiers); Enter inserts a
    // line break. Up and Down need the text's layout (TextLayout) and are not handled here.
    // Returns whether the key was handled (Escape, Up and Down are not).
    bool Key(EditorKey key, KeyModifiers modifiers = {});
    // The caret to `offset` (to the character boundary at or before it); with `extend` the
    // anchor stays, so the selection runs from it.
    void MoveTo(size_t offset, bool extend);
    void SelectWordAt(size_t offset);

    // The input method's composition; any key or insertion ends one.
    void Compose(const Composition& step);
    const std::string& Preedit() const { return preedit_; }
    // The text with the composition at the caret, as shown, and the caret in it.
    std::string Shown() const;
    size_t ShownCaret() const { return caret_ + preeditCaret_; }
    SurroundingText Surrounding() const;

    // The caret's line (from 0) and the text of that line before the caret.
    size_t CaretLine() const;
    std::string LineBeforeCaret() const;

private:
    bool Remove(size_t from, size_t to);
    size_t LineStart(size_t at) const;
    size_t LineEnd(size_t at) const;
    // Where a move by `key` goes from the caret; nullopt for keys that are no move.
    std::optional<size_t> MoveTarget(EditorKey key, KeyModifiers modifiers) const;

    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
    std::string preedit_;
    size_t preeditCaret_ = 0;
};

// Where the caret of `editing` is drawn for a text at `at` in `fontSize`: a thin bar one
// line high after the caret line's text before it (the composition's caret while there is
// one).
Rect CaretRect(const TextEditing& editing, Point at, int fontSize, const TextMetrics& metrics);

}  // namespace quill
