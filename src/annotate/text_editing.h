#pragma once

#include <cstddef>
#include <string>

#include "annotate/canvas.h"
#include "annotate/editor_input.h"
#include "support/geometry.h"

namespace quill {

// A text being typed: UTF-8 with a caret between characters (a byte offset that never
// splits a character). Lines are split by '\n'.
class TextEditing {
public:
    explicit TextEditing(const std::string& text = {});

    const std::string& Text() const { return text_; }
    size_t Caret() const { return caret_; }

    // Inserts at the caret and moves the caret past it; control characters other than
    // '\n' and malformed UTF-8 bytes are left out.
    void Insert(const std::string& utf8);
    // Backspace, Delete, Left, Right, Home and End (of the caret's line) edit; Enter inserts
    // a line break. Returns whether the key belongs to text editing (Escape does not).
    bool Key(EditorKey key);

    // The caret's line (from 0) and the text of that line before the caret.
    size_t CaretLine() const;
    std::string LineBeforeCaret() const;

private:
    size_t PreviousBoundary(size_t from) const;
    size_t NextBoundary(size_t from) const;
    size_t LineStart() const;
    size_t LineEnd() const;

    std::string text_;
    size_t caret_ = 0;
};

// Where the caret of `editing` is drawn for a text at `at` in `fontSize`: a thin bar one
// line high after the caret line's text before it.
Rect CaretRect(const TextEditing& editing, Point at, int fontSize, const TextMetrics& metrics);

}  // namespace quill
