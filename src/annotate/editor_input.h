#pragma once

#include "support/geometry.h"

namespace quill {

// A pointer event in picture pixels with the modifiers held.
struct PointerInput {
    Point at;
    bool shift = false;  // constrain: square, circle, 15-degree steps
    bool ctrl = false;   // with a drawing tool: select instead of drawing
};

// The keys the editor's core acts on; the window handles the rest (Enter, Escape outside
// text, shortcuts).
enum class EditorKey { Delete, Backspace, Left, Right, Home, End, Enter, Escape, Up, Down };

// Modifiers of a key while text is typed: Shift extends the selection, Ctrl goes by words
// (Left, Right, Backspace, Delete) or to the text's ends (Home, End).
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
};

// Which part of an item a handle drags.
enum class Handle {
    None,
    Move,
    TopLeft,
    Top,
    TopRight,
    Right,
    BottomRight,
    Bottom,
    BottomLeft,
    Left,
    Start,
    End
};

}  // namespace quill
