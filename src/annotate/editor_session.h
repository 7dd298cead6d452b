#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "annotate/annotation.h"
#include "annotate/canvas.h"
#include "annotate/edit_history.h"
#include "annotate/editor_input.h"
#include "annotate/text_editing.h"
#include "annotate/tool_kind.h"
#include "annotate/tool_settings.h"
#include "support/bitmap.h"
#include "support/geometry.h"

namespace quill {

// One editing session over one picture: the document (picture, crop, items), the current
// tool and its state machine, the selection, in-place text editing, undo and redo, and the
// tools' styles. Qt-free; the window maps its events to these calls and paints through a
// Canvas.
class EditorSession {
public:
    EditorSession(std::shared_ptr<const Bitmap> picture, ToolSettings settings,
                  const TextMetrics& metrics);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // The document.
    const Bitmap& Picture() const;
    const std::vector<Annotation>& Items() const;
    Rect Crop() const;     // the whole picture when not cropped
    bool Changed() const;  // something drawn or cropped that undo has not taken back
    // Opens a kept edit: its items and crop (an empty crop is the whole picture; one reaching
    // outside is cut to it) become the opening state, every item editable as if just drawn.
    void Reopen(DocumentState kept);

    // Tools and their styles. Changing the style with an item selected changes that item
    // too (one undo step).
    ToolKind Tool() const;
    void SetTool(ToolKind tool);  // ends text editing and a drag in progress
    ToolStyle Style() const;      // the current tool's, resolved for this picture
    // A width or font size equal to the current default for this picture is kept as
    // "not chosen", so it goes on following the picture's size in later sessions.
    void SetStyle(const ToolStyle& style);
    const ToolSettings& Settings() const;

    // The pointer. A drag with a drawing tool makes an item; with select (or Ctrl) a click
    // selects, a drag on a handle resizes and on the item moves; with crop a drag sets the
    // crop (a click without a drag keeps it). Text: a click starts a new text item there,
    // a double click on a text item re-opens it.
    void Press(const PointerInput& input);
    void Move(const PointerInput& input);
    void Release(const PointerInput& input);
    void DoubleClick(const PointerInput& input);
    // The handle a press of the select tool (or with Ctrl) at `at` would take: a grip of
    // the selected item, else Move over any item, else None. For the pointer's shape.
    Handle HandleAt(Point at) const;

    // The side of the selection's grips in picture pixels, which also sets how near a thin
    // stroke a click must be. The window sets it from its zoom so grips keep their size on
    // the screen; by default it grows with the picture.
    int GripSize() const;
    void SetGripSize(int pixels);

    // Keys and typed text: while editing text they edit it; otherwise Delete and Backspace
    // remove the selected item and Escape drops a drag in progress. Returns whether the
    // key was used. While text is typed, a press in it places the caret (Shift: the
    // selection runs there), a drag selects and a double click selects a word.
    bool Key(EditorKey key, KeyModifiers modifiers = {});
    void Type(const std::string& utf8);
    bool EditingText() const;

    // The clipboard's side of the text being typed (the window reaches the clipboard):
    // the selected text, text put in place of the selection (line ends made '\n', tabs
    // spaces), and removing the selection. Nothing happens when no text is typed.
    std::string SelectedText() const;
    void InsertText(const std::string& utf8);
    bool DeleteSelection();
    // An input method's step on the text being typed, and what it asks about it: where the
    // caret is (picture pixels) and the caret's line.
    void Compose(const Composition& step);
    std::optional<Rect> TextCaret() const;
    std::optional<SurroundingText> TextAroundCaret() const;

    std::optional<size_t> Selected() const;
    void ClearSelection();

    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;

    // Paints the part of the picture within `area` (picture pixels) with every item,
    // the one being drawn, and, with `decorations`, the selection's handles, the text
    // caret and the crop's outline; the covers (redaction.h) from a covered copy of the
    // picture. Without decorations the result is the flattened picture's pixels before
    // cropping, less the covers: the caller applies those to its own copy (ApplyCovers).
    void Render(Canvas& canvas, const Rect& area, bool decorations) const;

    // The picture-pixel area that changed since the last call (items, selection, crop):
    // what the window must repaint. Empty when nothing changed.
    Rect TakeDirty();

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace quill
