#pragma once

#include <memory>
#include <optional>

#include "annotate/annotation.h"
#include "annotate/editor_input.h"
#include "annotate/tool_kind.h"
#include "annotate/tool_settings.h"
#include "support/geometry.h"

namespace quill {

// One drag of a drawing tool: press, moves, release. It holds the item as drawn so far.
class DrawingTool {
public:
    virtual ~DrawingTool() = default;

    // The pointer moved (or was released) at `input`.
    virtual void Drag(const PointerInput& input) = 0;
    // The item so far; nothing until the pointer has moved.
    virtual std::optional<Annotation> Draft() const = 0;
    // The part of the item that the last Drag changed (without stroke width), for repainting.
    virtual Rect LastChange() const = 0;
};

// Whether `tool` draws items by dragging (Text and Crop have their own ways).
bool DragsItems(ToolKind tool);

// The drag of `tool` (one for which DragsItems holds) starting at `start`, drawing with
// `style` (already resolved for the picture).
std::unique_ptr<DrawingTool> StartDrawing(ToolKind tool, const ToolStyle& style, Point start);

}  // namespace quill
