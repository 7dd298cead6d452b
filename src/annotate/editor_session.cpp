#include "annotate/editor_session.h"

#include <algorithm>
#include <utility>

#include "annotate/annotation_geometry.h"
#include "annotate/drawing_tools.h"
#include "annotate/edit_history.h"
#include "annotate/hit_test.h"
#include "annotate/item_drag.h"
#include "annotate/render.h"
#include "annotate/text_editing.h"

namespace quill {

namespace {

int DefaultGripSize(const Bitmap& picture) {
    return std::max(7, std::min(picture.width, picture.height) / 150);
}

// The text item being typed into.
struct TextEdit {
    size_t index = 0;
    TextEditing text;
};

// A crop tool drag: where it began and the rectangle so far (empty until it spans some).
struct CropDrag {
    Point anchor;
    Rect rect;
};

}  // namespace

struct EditorSession::State {
    State(std::shared_ptr<const Bitmap> p, ToolSettings s, const TextMetrics& m)
        : picture(std::move(p)),
          settings(std::move(s)),
          metrics(m),
          document{{}, PictureRect()},
          history(document),
          gripSize(DefaultGripSize(*picture)) {}

    std::shared_ptr<const Bitmap> picture;
    ToolSettings settings;
    const TextMetrics& metrics;
    DocumentState document;
    EditHistory history;
    ToolKind tool = ToolKind::Select;
    std::optional<size_t> selected;
    int gripSize;

    // At most one gesture at a time.
    std::unique_ptr<DrawingTool> drawing;
    int drawingWidth = 1;
    std::optional<ItemDrag> itemDrag;
    std::optional<CropDrag> cropDrag;
    std::optional<TextEdit> textEdit;

    Rect dirty;

    Rect PictureRect() const { return {0, 0, picture->width, picture->height}; }
    Size PictureSize() const { return {picture->width, picture->height}; }
    int Tolerance() const { return std::max(2, gripSize / 2); }
    std::vector<Annotation>& Items() { return document.items; }

    // Repainting.
    void Mark(const Rect& r) { dirty = UnionOf(dirty, r); }
    void MarkAll() { Mark(PictureRect()); }
    void MarkItem(const Annotation& item) {
        Mark(Inflated(ItemBounds(item, metrics), gripSize + DecorationLineWidth(gripSize)));
    }
    void MarkItemAt(std::optional<size_t> index) {
        if (index && *index < Items().size()) {
            MarkItem(Items()[*index]);
        }
    }
    void MarkCropChange(std::optional<Rect> before) {
        const std::optional<Rect> after = ShownCrop();
        if (before == after) {
            return;
        }
        if (!before || !after) {
            MarkAll();
            return;
        }
        Mark(Inflated(UnionOf(*before, *after), gripSize));
    }

    // The crop as shown: the one being dragged, else the document's when it cuts anything.
    std::optional<Rect> ShownCrop() const {
        if (cropDrag && !cropDrag->rect.Empty()) {
            return cropDrag->rect;
        }
        if (document.crop != PictureRect()) {
            return document.crop;
        }
        return std::nullopt;
    }

    void Select(std::optional<size_t> index) {
        if (index == selected) {
            return;
        }
        MarkItemAt(selected);
        selected = index;
        MarkItemAt(selected);
    }

    void Commit() { history.Record(document); }

    // Puts `item` in place of the one at `index`, repainting both places.
    void Replace(size_t index, Annotation item) {
        MarkItemAt(index);
        Items()[index] = std::move(item);
        MarkItemAt(index);
    }

    void Erase(size_t index) {
        MarkItemAt(index);
        if (selected == index) {
            selected.reset();
        }
        Items().erase(Items().begin() + static_cast<std::ptrdiff_t>(index));
    }

    ToolKind GestureTool(const PointerInput& input) const {
        const bool draws = DragsItems(tool) || tool == ToolKind::Text;
        return input.ctrl && draws ? ToolKind::Select : tool;
    }

    // Drops a gesture in progress: a draft is thrown away, a dragged item put back.
    void CancelGesture() {
        if (drawing) {
            Mark(Inflated(ItemBoundsOrEmpty(drawing->Draft()), gripSize));
            drawing.reset();
        }
        if (itemDrag) {
            Replace(itemDrag->index, itemDrag->original);
            itemDrag.reset();
        }
        if (cropDrag) {
            const std::optional<Rect> before = ShownCrop();
            cropDrag.reset();
            MarkCropChange(before);
        }
    }

    Rect ItemBoundsOrEmpty(const std::optional<Annotation>& item) const {
        return item ? ItemBounds(*item, metrics) : Rect{};
    }

    // Text editing.
    void StartText(Point at) {
        const ToolStyle style = settings.Resolved(ToolKind::Text, PictureSize());
        Annotation item;
        item.shape = Annotation::Shape::Text;
        item.points = {at};
        item.colour = style.colour;
        item.width = style.width;
        item.fontSize = style.fontSize;
        Items().push_back(item);
        OpenText(Items().size() - 1);
    }

    void OpenText(size_t index) {
        Select(index);
        textEdit = TextEdit{index, TextEditing(Items()[index].text)};
        MarkItemAt(index);
    }

    void ApplyText() {
        const std::optional<Rect> caretBefore = Caret();
        Annotation item = Items()[textEdit->index];
        item.text = textEdit->text.Text();
        Replace(textEdit->index, std::move(item));
        Mark(caretBefore.value_or(Rect{}));
        Mark(Caret().value_or(Rect{}));
    }

    // Ends typing: an emptied text goes, and what changed is one step.
    void FinishText() {
        if (!textEdit) {
            return;
        }
        const size_t index = textEdit->index;
        textEdit.reset();
        if (Items()[index].text.empty()) {
            Erase(index);
        } else {
            MarkItemAt(index);
        }
        Commit();
    }

    std::optional<Rect> Caret() const {
        if (!textEdit) {
            return std::nullopt;
        }
        const Annotation& item = document.items[textEdit->index];
        const int lineHeight = std::max(metrics.Measure("X", item.fontSize).height, 1);
        const int before = metrics.Measure(textEdit->text.LineBeforeCaret(), item.fontSize).width;
        const int line = static_cast<int>(textEdit->text.CaretLine());
        return Rect{item.points.front().x + before, item.points.front().y + line * lineHeight,
                    std::max(1, item.fontSize / 12), lineHeight};
    }

    // Pointer gestures.
    void PressSelect(Point at) {
        if (selected) {
            const Handle handle = HandleOn(Items()[*selected], at, gripSize, Tolerance(), metrics);
            if (handle != Handle::None) {
                itemDrag = ItemDrag{*selected, handle, at, Items()[*selected]};
                return;
            }
        }
        const std::optional<size_t> hit = ItemAt(Items(), at, Tolerance(), metrics);
        Select(hit);
        if (hit) {
            itemDrag = ItemDrag{*hit, Handle::Move, at, Items()[*hit]};
        }
    }

    void PressDrawing(ToolKind kind, Point at) {
        Select(std::nullopt);
        const ToolStyle style = settings.Resolved(kind, PictureSize());
        drawingWidth = style.width;
        drawing = StartDrawing(kind, style, at);
    }

    void DragTo(const PointerInput& input) {
        if (drawing) {
            drawing->Drag(input);
            Mark(Inflated(drawing->LastChange(), 2 * drawingWidth + gripSize));
        } else if (itemDrag) {
            Replace(itemDrag->index, DraggedItem(*itemDrag, input));
        } else if (cropDrag) {
            const std::optional<Rect> before = ShownCrop();
            cropDrag->rect = Intersection(RectBetween(cropDrag->anchor, input.at), PictureRect());
            MarkCropChange(before);
        }
    }

    void FinishGesture() {
        if (drawing) {
            const std::optional<Annotation> item = drawing->Draft();
            drawing.reset();
            if (item) {
                Items().push_back(*item);
                Select(Items().size() - 1);
                Commit();
            }
        } else if (itemDrag) {
            itemDrag.reset();
            Commit();
        } else if (cropDrag) {
            const std::optional<Rect> before = ShownCrop();
            if (!cropDrag->rect.Empty()) {
                document.crop = cropDrag->rect;
                Commit();
            }
            cropDrag.reset();
            MarkCropChange(before);
        }
    }

    // Undo and redo land on a state the selection may not fit.
    void ShowHistory() {
        document = history.Current();
        selected.reset();
        MarkAll();
    }

    void ApplyStyle(const ToolStyle& style, size_t index) {
        Annotation item = Items()[index];
        item.colour = style.colour;
        if (item.shape == Annotation::Shape::Text) {
            item.fontSize = style.fontSize;
        } else {
            item.width = std::max(style.width, 1);
        }
        if (item.shape == Annotation::Shape::Rectangle ||
            item.shape == Annotation::Shape::Ellipse) {
            item.filled = style.filled;
        }
        Replace(index, std::move(item));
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
    return s_->document.items;
}

Rect EditorSession::Crop() const {
    return s_->document.crop;
}

bool EditorSession::Changed() const {
    return s_->document != s_->history.Opening();
}

ToolKind EditorSession::Tool() const {
    return s_->tool;
}

void EditorSession::SetTool(ToolKind tool) {
    s_->FinishText();
    s_->CancelGesture();
    if (tool != ToolKind::Select) {
        s_->Select(std::nullopt);
    }
    s_->tool = tool;
}

ToolStyle EditorSession::Style() const {
    return s_->settings.Resolved(s_->tool, s_->PictureSize());
}

void EditorSession::SetStyle(const ToolStyle& style) {
    s_->settings.SetStyle(s_->tool, style);
    if (!s_->selected || s_->itemDrag) {
        return;
    }
    s_->ApplyStyle(Style(), *s_->selected);
    if (!s_->textEdit) {
        s_->Commit();
    }
}

const ToolSettings& EditorSession::Settings() const {
    return s_->settings;
}

void EditorSession::Press(const PointerInput& input) {
    s_->CancelGesture();
    const ToolKind tool = s_->GestureTool(input);
    if (s_->textEdit) {
        const Annotation& edited = s_->Items()[s_->textEdit->index];
        if (tool == ToolKind::Text &&
            ItemContains(edited, input.at, s_->Tolerance(), s_->metrics)) {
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
            s_->cropDrag = CropDrag{input.at, {}};
            break;
        default:
            s_->PressDrawing(tool, input.at);
            break;
    }
}

void EditorSession::Move(const PointerInput& input) {
    s_->DragTo(input);
}

void EditorSession::Release(const PointerInput& input) {
    s_->DragTo(input);
    s_->FinishGesture();
}

void EditorSession::DoubleClick(const PointerInput& input) {
    s_->CancelGesture();
    s_->FinishText();
    const std::optional<size_t> hit = ItemAt(s_->Items(), input.at, s_->Tolerance(), s_->metrics);
    if (hit && s_->Items()[*hit].shape == Annotation::Shape::Text) {
        s_->OpenText(*hit);
    }
}

Handle EditorSession::HandleAt(Point at) const {
    const State& s = *s_;
    if (s.selected && !s.textEdit) {
        const Handle handle =
            HandleOn(s.document.items[*s.selected], at, s.gripSize, s.Tolerance(), s.metrics);
        if (handle != Handle::None) {
            return handle;
        }
    }
    return ItemAt(s.document.items, at, s.Tolerance(), s.metrics) ? Handle::Move : Handle::None;
}

int EditorSession::GripSize() const {
    return s_->gripSize;
}

void EditorSession::SetGripSize(int pixels) {
    s_->MarkItemAt(s_->selected);
    s_->gripSize = std::max(pixels, 1);
    s_->MarkItemAt(s_->selected);
}

bool EditorSession::Key(EditorKey key) {
    if (s_->textEdit) {
        if (key == EditorKey::Escape) {
            s_->FinishText();
        } else {
            s_->textEdit->text.Key(key);
            s_->ApplyText();
        }
        return true;
    }
    const bool removes = key == EditorKey::Delete || key == EditorKey::Backspace;
    if (!removes || !s_->selected || s_->itemDrag) {
        return false;
    }
    s_->Erase(*s_->selected);
    s_->Commit();
    return true;
}

void EditorSession::Type(const std::string& utf8) {
    if (s_->textEdit) {
        s_->textEdit->text.Insert(utf8);
        s_->ApplyText();
    }
}

bool EditorSession::EditingText() const {
    return s_->textEdit.has_value();
}

std::optional<size_t> EditorSession::Selected() const {
    return s_->selected;
}

void EditorSession::ClearSelection() {
    s_->FinishText();
    s_->Select(std::nullopt);
}

bool EditorSession::Undo() {
    s_->FinishText();
    s_->CancelGesture();
    if (!s_->history.Undo()) {
        return false;
    }
    s_->ShowHistory();
    return true;
}

bool EditorSession::Redo() {
    s_->FinishText();
    s_->CancelGesture();
    if (!s_->history.Redo()) {
        return false;
    }
    s_->ShowHistory();
    return true;
}

bool EditorSession::CanUndo() const {
    return s_->history.CanUndo() || s_->document != s_->history.Current();
}

bool EditorSession::CanRedo() const {
    return s_->history.CanRedo() && s_->document == s_->history.Current();
}

void EditorSession::Render(Canvas& canvas, const Rect& area, bool decorations) const {
    const State& s = *s_;
    Scene scene;
    scene.picture = s.picture.get();
    scene.items = &s.document.items;
    if (s.drawing) {
        scene.draft = s.drawing->Draft();
    }
    if (s.selected && !s.textEdit) {
        scene.grips = GripsOf(s.document.items[*s.selected], s.metrics);
    }
    scene.gripSize = s.gripSize;
    scene.caret = s.Caret();
    if (s.textEdit) {
        scene.caretColour = s.document.items[s.textEdit->index].colour;
    }
    scene.crop = s.ShownCrop();
    RenderScene(canvas, scene, area, decorations, s.metrics);
}

Rect EditorSession::TakeDirty() {
    const Rect dirty = Intersection(s_->dirty, s_->PictureRect());
    s_->dirty = {};
    return dirty;
}

}  // namespace quill
