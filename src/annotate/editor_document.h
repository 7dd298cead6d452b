#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "annotate/annotation.h"
#include "annotate/canvas.h"
#include "annotate/edit_history.h"
#include "annotate/editor_input.h"
#include "support/geometry.h"

namespace quill {

// The items and the crop being edited, with the selection, the undo history and the area
// to repaint. Every change goes through here and marks what it touched; Commit makes the
// changes since the last one a single undo step.
class EditorDocument {
public:
    EditorDocument(Size picture, const TextMetrics& metrics, int gripSize);

    const std::vector<Annotation>& Items() const { return state_.items; }
    Rect Crop() const { return state_.crop; }
    Rect Whole() const { return {0, 0, picture_.width, picture_.height}; }
    const TextMetrics& Metrics() const { return metrics_; }

    void Add(Annotation item);  // on top of the rest
    void Replace(size_t index, Annotation item);
    void Erase(size_t index);
    void SetCrop(const Rect& crop);  // the caller marks how the view changes
    // Records the changes since the last step as one; false when nothing changed.
    bool Commit();

    std::optional<size_t> Selected() const { return selected_; }
    void Select(std::optional<size_t> index);

    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    bool Changed() const;  // differs from the opening state
    // Starts over from `opening` (a kept edit's items and crop): undo goes back no further,
    // nothing is selected and the whole picture is to be repainted.
    void Reopen(DocumentState opening);

    // Grips and hit tests.
    int GripSize() const { return gripSize_; }
    void SetGripSize(int pixels);
    int Tolerance() const;
    std::optional<size_t> ItemAt(Point at) const;
    Handle HandleOn(size_t index, Point at) const;

    // The area to repaint.
    void Mark(const Rect& r);
    void MarkAll() { Mark(Whole()); }
    // The item's place with room for its grips (shown or hidden).
    void MarkItem(size_t index) { MarkItemAt(index); }
    Rect TakeDirty();

private:
    void MarkItemAt(std::optional<size_t> index);
    void ShowHistory();

    Size picture_;
    const TextMetrics& metrics_;
    DocumentState state_;
    EditHistory history_;
    std::optional<size_t> selected_;
    int gripSize_;
    Rect dirty_;
};

}  // namespace quill
