#include "annotate/editor_session.h"

#include <algorithm>
#include <utility>

#include "annotate/annotation_geometry.h"
#include "annotate/drawing_tools.h"
#include "annotate/editor_document.h"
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

// The session's gestures over its document: at most one drag or one text at a time.
struct EditorSession::State {
    State(std::shared_ptr<const Bitmap> p, ToolSettings s, const TextMetrics& metrics)
        : picture(std::move(p)),
          settings(std::move(s)),
          doc({picture->width, picture->height}, metrics, DefaultGripSize(*picture)) {}

    std::shared_ptr<const Bitmap> picture;
    ToolSettings settings;
    EditorDocument doc;
    ToolKind tool = ToolKind::Select;

    std::unique_ptr<DrawingTool> drawing;
    int drawingWidth = 1;
    std::optional<ItemDrag> itemDrag;
    std::optional<CropDrag> cropDrag;
    std::optional<TextEdit> textEdit;

    Size PictureSize() const { return {picture->width, picture->height}; }
    const Annotation& ItemAt(size_t index) const { return doc.Items()[index]; }

    ToolKind GestureTool(const PointerInput& input) const {
        const bool draws = DragsItems(tool) || tool == ToolKind::Text;
        return input.ctrl && draws ? ToolKind::Select : tool;
    }

    // The crop as shown: the one being dragged, else the document's when it cuts anything.
    std::optional<Rect> ShownCrop() const {
        if (cropDrag && !cropDrag->rect.Empty()) {
            return cropDrag->rect;
        }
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
        if (before && after) {
            doc.Mark(Inflated(UnionOf(*before, *after), doc.GripSize()));
        } else {
            doc.MarkAll();  // the whole outside is dimmed or no longer
        }
    }

    // Drops a gesture in progress: a draft is thrown away, a dragged item put back.
    void CancelGesture() {
        if (drawing) {
            const std::optional<Annotation> draft = drawing->Draft();
            if (draft) {
                doc.Mark(Inflated(ItemBounds(*draft, doc.Metrics()), doc.GripSize()));
            }
            drawing.reset();
        }
        if (itemDrag) {
            doc.Replace(itemDrag->index, itemDrag->original);
            itemDrag.reset();
        }
        if (cropDrag) {
            const std::optional<Rect> before = ShownCrop();
            cropDrag.reset();
            MarkCropChange(before);
        }
    }

    // Text typing.
    void StartText(Point at) {
        const ToolStyle style = settings.Resolved(ToolKind::Text, PictureSize());
        Annotation item;
        item.shape = Annotation::Shape::Text;
        item.points = {at};
        item.colour = style.colour;
        item.width = style.width;
        item.fontSize = style.fontSize;
        doc.Add(std::move(item));
        OpenText(doc.Items().size() - 1);
    }

    void OpenText(size_t index) {
        doc.Select(index);
        doc.MarkItem(index);  // its grips give way to the caret
        textEdit = TextEdit{index, TextEditing(ItemAt(index).text)};
    }

    std::optional<Rect> Caret() const {
        if (!textEdit) {
            return std::nullopt;
        }
        const Annotation& item = ItemAt(textEdit->index);
        return CaretRect(textEdit->text, item.points.front(), item.fontSize, doc.Metrics());
    }

    void ApplyText() {
        doc.Mark(Caret().value_or(Rect{}));
        Annotation item = ItemAt(textEdit->index);
        item.text = textEdit->text.Text();
        doc.Replace(textEdit->index, std::move(item));
        doc.Mark(Caret().value_or(Rect{}));
    }

    // Ends typing: an emptied text goes, and what changed is one step.
    void FinishText() {
        if (!textEdit) {
            return;
        }
        doc.Mark(Caret().value_or(Rect{}));
        const size_t index = textEdit->index;
        textEdit.reset();
        if (ItemAt(index).text.empty()) {
            doc.Erase(index);
        } else {
            doc.MarkItem(index);  // its grips are back
        }
        doc.Commit();
    }

    // Pointer gestures.
    void PressSelect(Point at) {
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
            itemDrag = ItemDrag{*hit, Handle::Move, at, ItemAt(*hit)};
        }
    }

    void PressDrawing(ToolKind kind, Point at) {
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
            doc.Replace(itemDrag->index, DraggedItem(*itemDrag, input));
        } else if (cropDrag) {
            const std::optional<Rect> before = ShownCrop();
            cropDrag->rect = Intersection(RectBetween(cropDrag->anchor, input.at), doc.Whole());
            MarkCropChange(before);
        }
    }

    void FinishGesture() {
        if (drawing) {
            std::optional<Annotation> item = drawing->Draft();
            drawing.reset();
            if (item) {
                doc.Add(std::move(*item));
                doc.Select(doc.Items().size() - 1);
                doc.Commit();
            }
        } else if (itemDrag) {
            itemDrag.reset();
            doc.Commit();
        } else if (cropDrag) {
            const std::optional<Rect> before = ShownCrop();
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
        } else {
            item.width = std::max(style.width, 1);
        }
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
        if (stored.width == 0 && style.width == defaults.width) {
            kept.width = 0;
        }
        if (stored.fontSize == 0 && style.fontSize == defaults.fontSize) {
            kept.fontSize = 0;
        }
        settings.SetStyle(tool, kept);
    }

    bool InGesture() const { return drawing || itemDrag || cropDrag; }

    // What undo and redo do first: the text being typed becomes a step of its own and a
    // drag in progress is dropped.
    void SettleForHistory() {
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
    if (!selected || s_->itemDrag) {
        return;
    }
    s_->ApplyStyle(Style(), *selected);
    if (!s_->textEdit) {
        s_->doc.Commit();
    }
}

const ToolSettings& EditorSession::Settings() const {
    return s_->settings;
}

void EditorSession::Press(const PointerInput& input) {
    s_->CancelGesture();
    const ToolKind tool = s_->GestureTool(input);
    if (s_->textEdit) {
        const Annotation& typed = s_->ItemAt(s_->textEdit->index);
        if (tool == ToolKind::Text &&
            ItemContains(typed, input.at, s_->doc.Tolerance(), s_->doc.Metrics())) {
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
    const std::optional<size_t> hit = s_->doc.ItemAt(input.at);
    if (hit && s_->ItemAt(*hit).shape == Annotation::Shape::Text) {
        s_->OpenText(*hit);
    }
}

Handle EditorSession::HandleAt(Point at) const {
    const EditorDocument& doc = s_->doc;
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
    if (key == EditorKey::Escape && s_->InGesture()) {
        s_->CancelGesture();
        return true;
    }
    const bool removes = key == EditorKey::Delete || key == EditorKey::Backspace;
    const std::optional<size_t> selected = s_->doc.Selected();
    if (!removes || !selected || s_->itemDrag) {
        return false;
    }
    s_->doc.Erase(*selected);
    s_->doc.Commit();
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
    if (s.doc.Selected() && !s.textEdit) {
        scene.grips = GripsOf(s.ItemAt(*s.doc.Selected()), s.doc.Metrics());
    }
    scene.gripSize = s.doc.GripSize();
    scene.caret = s.Caret();
    if (s.textEdit) {
        scene.caretColour = s.ItemAt(s.textEdit->index).colour;
    }
    scene.crop = s.ShownCrop();
    RenderScene(canvas, scene, area, decorations, s.doc.Metrics());
}

Rect EditorSession::TakeDirty() {
    return s_->doc.TakeDirty();
}

}  // namespace quill
