/*
 * Turns pointer, key and text input into changes on one EditorDocument. State holds the picture,
 * the tool settings, the document and at most one gesture at a time: a drawing tool's draft, an
 * item drag, a crop drag or a text being typed. Press starts a gesture by tool, Move updates it
 * and Release finishes it and commits one undo step. A text stays open across presses until it is
 * finished, when an emptied text is erased and a step committed. Tool changes, undo, redo and
 * reopening first finish the text and drop any drag. Render builds a Scene from the same state,
 * and TakeDirty joins the document's marks with the covers' stale area.
 */
#include "annotate/editor_session.h"

#include <algorithm>
#include <utility>

#include "annotate/annotation_geometry.h"
#include "annotate/covered_picture.h"
#include "annotate/drawing_tools.h"
#include "annotate/editor_document.h"
#include "annotate/hit_test.h"
#include "annotate/item_drag.h"
#include "annotate/render.h"
#include "annotate/text_editing.h"
#include "annotate/typed_text.h"

namespace quill {

namespace {

// A 150th of the shorter side, at least 7: 1920x1080 gives 7, and 3000x2000 gives 13.
int DefaultGripSize(const Bitmap& picture) {
    return std::max(7, std::min(picture.width, picture.height) / 150);
}

// A crop tool drag: where it began and the rectangle so far (empty until it spans some).
struct CropDrag {
    Point anchor;
    Rect rect;
};

}  // namespace

// The session's gestures over its document: at most one drag or one text at a time.
struct EditorSession::State {
    // picture is declared before doc, so it is set before doc's initializer reads its size.
    State(std::shared_ptr<const Bitmap> p, ToolSettings s, const TextMetrics& metrics)
        : picture(std::move(p)),
          settings(std::move(s)),
          doc({picture->width, picture->height}, metrics, DefaultGripSize(*picture)) {}

    std::shared_ptr<const Bitmap> picture;
    ToolSettings settings;
    EditorDocument doc;
    ToolKind tool = ToolKind::Select;

    std::unique_ptr<DrawingTool> drawing;
    // Kept from the style at the press, to widen the repaint marks while the stroke is dragged.
    int drawingWidth = 1;
    std::optional<ItemDrag> itemDrag;
    std::optional<CropDrag> cropDrag;
    std::optional<TypedText> textEdit;
    // mutable so that the const Render can refresh the cache.
    mutable CoveredPicture covered;  // what the view shows of the covers

    Size PictureSize() const { return {picture->width, picture->height}; }
    const Annotation& ItemAt(size_t index) const { return doc.Items()[index]; }

    // Ctrl makes a drawing or text tool select. The Select tool, and any tool neither DragsItems
    // nor Text accepts, keep their own gesture.
    ToolKind GestureTool(const PointerInput& input) const {
        const bool draws = DragsItems(tool) || tool == ToolKind::Text;
        return input.ctrl && draws ? ToolKind::Select : tool;
    }

    // The crop as shown: the one being dragged, else the document's when it cuts anything.
    std::optional<Rect> ShownCrop() const {
        if (cropDrag && !cropDrag->rect.Empty()) {
            return cropDrag->rect;
        }
        // A crop equal to the whole picture is not shown.
        if (doc.Crop() != doc.Whole()) {
            return doc.Crop();
        }
        return std::nullopt;
    }

    void MarkCropChange(std::optional<Rect> before) {
        const std::optional<Rect> after = ShownCrop();
        if (before == after) {
            return;
        }
        // When both crops are shown, only their union with room for the grips is repainted. When
        // either is missing, the dimmed outside appears or goes, so everything is.
        if (before && after) {
            doc.Mark(Inflated(UnionOf(*before, *after), doc.GripSize()));
        } else {
            doc.MarkAll();  // the whole outside is dimmed or no longer
        }
    }

    // Drops a gesture in progress: a draft is thrown away, a dragged item put back.
    void CancelGesture() {
        // The draft is not an item, so its area is marked here to erase it.
        if (drawing) {
            const std::optional<Annotation> draft = drawing->Draft();
            if (draft) {
                doc.Mark(Inflated(ItemBounds(*draft, doc.Metrics()), doc.GripSize()));
            }
            drawing.reset();
        }
        if (itemDrag) {
            // The item as it was at the press; Replace marks both the dragged place and the
            // restored one.
            doc.Replace(itemDrag->index, itemDrag->original);
            itemDrag.reset();
        }
        if (cropDrag) {
            // Taken before the reset, so the dragged rectangle shown so far is repainted away.
            const std::optional<Rect> before = ShownCrop();
            cropDrag.reset();
            MarkCropChange(before);
        }
    }

    // Text typing.
    void StartText(Point at) {
        // The text style for this picture's size.
        const ToolStyle style = settings.Resolved(ToolKind::Text, PictureSize());
        Annotation item;
        item.shape = Annotation::Shape::Text;
        item.points = {at};
        item.colour = style.colour;
        item.width = style.width;
        item.fontSize = style.fontSize;
        item.backing = style.backing;
        // Added with empty text and not committed. If it stays empty, FinishText erases it and its
        // Commit finds the state unchanged, so no step is recorded.
        doc.Add(std::move(item));
        OpenText(doc.Items().size() - 1);
    }

    void OpenText(size_t index) {
        doc.Select(index);
        doc.MarkItem(index);  // its grips give way to the caret
        // Starts from the item's current text; typing works on the item by its index.
        textEdit = TypedText(index, ItemAt(index).text);
    }

    const Annotation& TypedItem() const { return ItemAt(textEdit->Index()); }

    std::optional<TypingMarks> Marks() const {
        if (!textEdit) {
            return std::nullopt;
        }
        return textEdit->Marks(TypedItem(), doc.Metrics());
    }

    void MarkTyping() {
        if (const std::optional<TypingMarks> marks = Marks()) {
            doc.Mark(marks->caret);
            for (const Rect& r : marks->selection) {
                doc.Mark(r);
            }
        }
    }

    // The item shows the text typed so far, with a composition in progress.
    void ApplyText() {
        // Marked before and after, so both the old and the new caret and selection are repainted.
        MarkTyping();
        Annotation item = TypedItem();
        item.text = textEdit->Editing().Shown();
        doc.Replace(textEdit->Index(), std::move(item));
        MarkTyping();
    }

    // Ends typing: an emptied text goes, and what changed is one step.
    void FinishText() {
        if (!textEdit) {
            return;
        }
        // An empty composition drops what is being composed, so only committed text is kept.
        textEdit->Editing().Compose({});  // a composition not committed is dropped
        ApplyText();
        MarkTyping();
        const size_t index = textEdit->Index();
        textEdit.reset();
        // The text is left before the erase, so the index is not used after the item goes.
        if (ItemAt(index).text.empty()) {
            doc.Erase(index);
        } else {
            doc.MarkItem(index);  // its grips are back
        }
        doc.Commit();
    }

    // Pointer gestures.
    void PressSelect(Point at) {
        // The selected item's handles come first, so a grip lying over another item still drags
        // the selected one.
        if (const auto selected = doc.Selected()) {
            const Handle handle = doc.HandleOn(*selected, at);
            if (handle != Handle::None) {
                itemDrag = ItemDrag{*selected, handle, at, ItemAt(*selected)};
                return;
            }
        }
        const std::optional<size_t> hit = doc.ItemAt(at);
        doc.Select(hit);
        if (hit) {
            // A press on an item selects it and starts moving it at once. A press on nothing
            // clears the selection.
            itemDrag = ItemDrag{*hit, Handle::Move, at, ItemAt(*hit)};
        }
    }

    void PressDrawing(ToolKind kind, Point at) {
        // No item is selected while drawing, so no grips show.
        doc.Select(std::nullopt);
        const ToolStyle style = settings.Resolved(kind, PictureSize());
        drawingWidth = style.width;
        drawing = StartDrawing(kind, style, at);
    }

    void DragTo(const PointerInput& input) {
        if (drawing) {
            drawing->Drag(input);
            // Wide enough for the stroke and an arrow's head.
            doc.Mark(Inflated(drawing->LastChange(), 2 * drawingWidth + doc.GripSize()));
        } else if (itemDrag) {
            // Each move rebuilds the item from the original kept at the press and the new pointer
            // position.
            doc.Replace(itemDrag->index, DraggedItem(*itemDrag, input));
        } else if (cropDrag) {
            const std::optional<Rect> before = ShownCrop();
            // The rectangle from the anchor to the pointer, clipped to the picture. It stays empty
            // until the pointer leaves the anchor.
            cropDrag->rect = Intersection(RectBetween(cropDrag->anchor, input.at), doc.Whole());
            MarkCropChange(before);
        }
    }

    void FinishGesture() {
        if (drawing) {
            std::optional<Annotation> item = drawing->Draft();
            drawing.reset();
            // A drawing that gives no draft adds nothing and records no step.
            if (item) {
                doc.Add(std::move(*item));
                doc.Select(doc.Items().size() - 1);
                doc.Commit();
            }
        } else if (itemDrag) {
            // An item let go where it was picked up leaves the state equal, so Commit records
            // nothing.
            itemDrag.reset();
            doc.Commit();
        } else if (cropDrag) {
            const std::optional<Rect> before = ShownCrop();
            // An empty drag, such as a click, keeps the crop there was.
            if (!cropDrag->rect.Empty()) {
                doc.SetCrop(cropDrag->rect);
                doc.Commit();
            }
            cropDrag.reset();
            MarkCropChange(before);
        }
    }

    // The style's parts that fit the item: colour always, width (or font size for a
    // text), fill for the shapes that have one.
    void ApplyStyle(const ToolStyle& style, size_t index) {
        Annotation item = ItemAt(index);
        item.colour = style.colour;
        if (item.shape == Annotation::Shape::Text) {
            item.fontSize = style.fontSize;
            item.backing = style.backing;
        } else {
            // Any width below 1 becomes 1.
            item.width = std::max(style.width, 1);
        }
        // Only rectangles and ellipses take the fill.
        if (item.shape == Annotation::Shape::Rectangle ||
            item.shape == Annotation::Shape::Ellipse) {
            item.filled = style.filled;
        }
        doc.Replace(index, std::move(item));
    }

    void StoreStyle(const ToolStyle& style) {
        const ToolStyle stored = settings.StyleOf(tool);
        const ToolStyle defaults = settings.Resolved(tool, PictureSize());
        ToolStyle kept = style;
        // A stored 0 lets Resolved supply the default, which depends on the picture's size. Stored
        // 0 with a resolved width of 6: choosing 6 keeps 0, while choosing 8 stores 8.
        if (stored.width == 0 && style.width == defaults.width) {
            kept.width = 0;
        }
        if (stored.fontSize == 0 && style.fontSize == defaults.fontSize) {
            kept.fontSize = 0;
        }
        settings.SetStyle(tool, kept);
    }

    // Typing is not a gesture here; it is tested apart.
    bool InGesture() const { return drawing || itemDrag || cropDrag; }

    // What undo and redo do first: the text being typed becomes a step of its own and a
    // drag in progress is dropped.
    void SettleForHistory() {
        // The text commits first, so its changes are a step of their own before undo moves.
        FinishText();
        CancelGesture();
    }
};

EditorSession::EditorSession(std::shared_ptr<const Bitmap> picture, ToolSettings settings,
                             const TextMetrics& metrics)
    : s_(std::make_unique<State>(std::move(picture), std::move(settings), metrics)) {}

EditorSession::~EditorSession() = default;

const Bitmap& EditorSession::Picture() const {
    return *s_->picture;
}

const std::vector<Annotation>& EditorSession::Items() const {
    return s_->doc.Items();
}

Rect EditorSession::Crop() const {
    return s_->doc.Crop();
}

bool EditorSession::Changed() const {
    return s_->doc.Changed();
}

void EditorSession::Reopen(DocumentState kept) {
    s_->FinishText();
    s_->CancelGesture();
    // The kept crop is clipped to this picture; when nothing of it is left, the whole picture is
    // used. A crop at x 900 on an 800 pixel wide picture becomes the whole picture.
    const Rect cut = Intersection(kept.crop, s_->doc.Whole());
    kept.crop = cut.Empty() ? s_->doc.Whole() : cut;
    s_->doc.Reopen(std::move(kept));
}

ToolKind EditorSession::Tool() const {
    return s_->tool;
}

void EditorSession::SetTool(ToolKind tool) {
    s_->FinishText();
    s_->CancelGesture();
    // Only the Select tool keeps the selection.
    if (tool != ToolKind::Select) {
        s_->doc.Select(std::nullopt);
    }
    s_->tool = tool;
}

ToolStyle EditorSession::Style() const {
    return s_->settings.Resolved(s_->tool, s_->PictureSize());
}

void EditorSession::SetStyle(const ToolStyle& style) {
    s_->StoreStyle(style);
    const std::optional<size_t> selected = s_->doc.Selected();
    // During an item drag the style is only stored, not applied.
    if (!selected || s_->itemDrag) {
        return;
    }
    // Style re-resolves what was just stored, so a width kept as 0 reaches the item as its
    // default.
    s_->ApplyStyle(Style(), *selected);
    // While typing, the change is left for FinishText to commit together with the text.
    if (!s_->textEdit) {
        s_->doc.Commit();
    }
}

const ToolSettings& EditorSession::Settings() const {
    return s_->settings;
}

void EditorSession::Press(const PointerInput& input) {
    // A gesture left without a release is dropped before the new one starts.
    s_->CancelGesture();
    const ToolKind tool = s_->GestureTool(input);
    if (s_->textEdit) {
        const Annotation& typed = s_->TypedItem();
        // A press inside the text being typed moves the caret or extends the selection with Shift.
        // Anywhere else, the text is finished and the press goes to the tool.
        if (ItemContains(typed, input.at, s_->doc.Tolerance(), s_->doc.Metrics())) {
            s_->textEdit->Press(input.at, input.shift, typed, s_->doc.Metrics());
            s_->ApplyText();
            return;
        }
        s_->FinishText();
    }
    switch (tool) {
        case ToolKind::Select:
            s_->PressSelect(input.at);
            break;
        case ToolKind::Text:
            s_->StartText(input.at);
            break;
        case ToolKind::Crop:
            // The crop rectangle stays empty until the pointer moves.
            s_->cropDrag = CropDrag{input.at, {}};
            break;
        default:
            s_->PressDrawing(tool, input.at);
            break;
    }
}

void EditorSession::Move(const PointerInput& input) {
    // A drag that selects text updates the text, not any gesture.
    if (s_->textEdit && s_->textEdit->Selecting()) {
        s_->textEdit->DragTo(input.at, s_->TypedItem(), s_->doc.Metrics());
        s_->ApplyText();
        return;
    }
    s_->DragTo(input);
}

// The last position counts before the gesture ends.
void EditorSession::Release(const PointerInput& input) {
    if (s_->textEdit && s_->textEdit->Selecting()) {
        Move(input);
        s_->textEdit->Release();
        return;
    }
    s_->DragTo(input);
    s_->FinishGesture();
}

// Inside the text being typed, and only when it has text, a double click selects a word.
void EditorSession::DoubleClick(const PointerInput& input) {
    if (s_->textEdit) {
        const Annotation& typed = s_->TypedItem();
        if (!typed.text.empty() &&
            ItemContains(typed, input.at, s_->doc.Tolerance(), s_->doc.Metrics())) {
            s_->textEdit->SelectWordAt(input.at, typed, s_->doc.Metrics());
            s_->ApplyText();
            return;
        }
    }
    // Otherwise typing ends, and a double click on a text item opens it for typing.
    s_->CancelGesture();
    s_->FinishText();
    const std::optional<size_t> hit = s_->doc.ItemAt(input.at);
    if (hit && s_->ItemAt(*hit).shape == Annotation::Shape::Text) {
        s_->OpenText(*hit);
    }
}

Handle EditorSession::HandleAt(Point at) const {
    const EditorDocument& doc = s_->doc;
    // While typing, the grips are hidden, so only Move or None is given.
    if (doc.Selected() && !s_->textEdit) {
        const Handle handle = doc.HandleOn(*doc.Selected(), at);
        if (handle != Handle::None) {
            return handle;
        }
    }
    return doc.ItemAt(at) ? Handle::Move : Handle::None;
}

int EditorSession::GripSize() const {
    return s_->doc.GripSize();
}

void EditorSession::SetGripSize(int pixels) {
    s_->doc.SetGripSize(pixels);
}

// Returns whether the key was used, so the window acts on the rest.
bool EditorSession::Key(EditorKey key, KeyModifiers modifiers) {
    // Every key is used while typing; Escape ends the text.
    if (s_->textEdit) {
        if (key == EditorKey::Escape) {
            s_->FinishText();
        } else {
            s_->textEdit->Key(key, modifiers, s_->TypedItem(), s_->doc.Metrics());
            s_->ApplyText();
        }
        return true;
    }
    // Escape drops a drag in progress.
    if (key == EditorKey::Escape && s_->InGesture()) {
        s_->CancelGesture();
        return true;
    }
    const bool removes = key == EditorKey::Delete || key == EditorKey::Backspace;
    const std::optional<size_t> selected = s_->doc.Selected();
    // Delete or Backspace removes the selected item as one step, except while it is dragged.
    if (!removes || !selected || s_->itemDrag) {
        return false;
    }
    s_->doc.Erase(*selected);
    s_->doc.Commit();
    return true;
}

// Ignored unless a text is being typed.
void EditorSession::Type(const std::string& utf8) {
    if (s_->textEdit) {
        s_->textEdit->Editing().Insert(utf8);
        s_->textEdit->Edited();
        s_->ApplyText();
    }
}

void EditorSession::InsertText(const std::string& utf8) {
    std::string lines;
    lines.reserve(utf8.size());
    // CR and CRLF become LF, and tabs become spaces: "a\r\nb\tc" becomes "a\nb c".
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') {
            lines += '\n';
            // Skips the LF of a CRLF so that it gives one line break, not two.
            i += i + 1 < utf8.size() && utf8[i + 1] == '\n' ? 1 : 0;
        } else {
            lines += utf8[i] == '\t' ? ' ' : utf8[i];
        }
    }
    Type(lines);
}

// False when no text is typed or nothing in it is selected.
bool EditorSession::DeleteSelection() {
    if (!s_->textEdit || !s_->textEdit->Editing().DeleteSelection()) {
        return false;
    }
    s_->textEdit->Edited();
    s_->ApplyText();
    return true;
}

std::string EditorSession::SelectedText() const {
    return s_->textEdit ? s_->textEdit->Editing().SelectedText() : std::string();
}

void EditorSession::Compose(const Composition& step) {
    if (s_->textEdit) {
        s_->textEdit->Editing().Compose(step);
        s_->textEdit->Edited();
        s_->ApplyText();
    }
}

// Only while a text is being typed.
std::optional<Rect> EditorSession::TextCaret() const {
    const std::optional<TypingMarks> marks = s_->Marks();
    return marks ? std::optional<Rect>(marks->caret) : std::nullopt;
}

std::optional<SurroundingText> EditorSession::TextAroundCaret() const {
    if (!s_->textEdit) {
        return std::nullopt;
    }
    return s_->textEdit->Editing().Surrounding();
}

bool EditorSession::EditingText() const {
    return s_->textEdit.has_value();
}

std::optional<size_t> EditorSession::Selected() const {
    return s_->doc.Selected();
}

void EditorSession::ClearSelection() {
    s_->FinishText();
    s_->doc.Select(std::nullopt);
}

bool EditorSession::Undo() {
    s_->SettleForHistory();
    return s_->doc.Undo();
}

bool EditorSession::Redo() {
    s_->SettleForHistory();
    return s_->doc.Redo();
}

bool EditorSession::CanUndo() const {
    return s_->doc.CanUndo();
}

bool EditorSession::CanRedo() const {
    return s_->doc.CanRedo();
}

void EditorSession::Render(Canvas& canvas, const Rect& area, bool decorations) const {
    const State& s = *s_;
    Scene scene;
    scene.picture = s.picture.get();
    scene.items = &s.doc.Items();
    if (s.drawing) {
        scene.draft = s.drawing->Draft();
    }
    // Grips are hidden while typing, the caret shows instead.
    if (s.doc.Selected() && !s.textEdit) {
        scene.grips = GripsOf(s.ItemAt(*s.doc.Selected()), s.doc.Metrics());
    }
    scene.gripSize = s.doc.GripSize();
    // The caret takes the text's colour.
    if (const std::optional<TypingMarks> marks = s.Marks()) {
        scene.caret = marks->caret;
        scene.textSelection = marks->selection;
        scene.composing = marks->composing;
        scene.caretColour = s.TypedItem().colour;
    }
    // A crop being dragged is shown over the document's.
    scene.crop = s.ShownCrop();
    if (decorations) {  // a flattened copy applies the covers on its own pixels
        scene.covered = s.covered.For(*s.picture, s.doc.Items(), s.doc.Crop());
    }
    RenderScene(canvas, scene, area, decorations, s.doc.Metrics());
}

// The covers' stale area is joined because a cover can change pixels beyond the marks of the item
// that moved.
Rect EditorSession::TakeDirty() {
    const Rect covers = s_->covered.Stale(s_->doc.Items(), s_->doc.Crop());
    return UnionOf(s_->doc.TakeDirty(), covers);
}

}  // namespace quill
