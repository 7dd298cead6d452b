/*
 * Turns one pointer drag into an Annotation. StartDrawing picks a PathTool for freehand shapes and
 * a TwoPointTool for the rest. Each Drag updates the held item and records the area it changed;
 * Draft gives the item so far, and LastChange gives the area to repaint. The style is copied in at
 * the press, so style changes do not reach a drag already in progress.
 */
#include "annotate/drawing_tools.h"

#include <algorithm>
#include <vector>

#include "annotate/annotation_geometry.h"
#include "annotate/constraints.h"
#include "annotate/redaction.h"

namespace quill {

namespace {

// Text, Crop and any other kind fall to Rectangle, so callers check DragsItems before calling
// StartDrawing.
Annotation::Shape ShapeOf(ToolKind tool) {
    switch (tool) {
        case ToolKind::Ellipse:
            return Annotation::Shape::Ellipse;
        case ToolKind::Line:
            return Annotation::Shape::Line;
        case ToolKind::Arrow:
            return Annotation::Shape::Arrow;
        case ToolKind::Pen:
            return Annotation::Shape::Pen;
        case ToolKind::Highlighter:
            return Annotation::Shape::Highlighter;
        case ToolKind::Redact:
            return Annotation::Shape::Redact;
        case ToolKind::RedactBrush:
            return Annotation::Shape::RedactBrush;
        case ToolKind::Pixelate:
            return Annotation::Shape::Pixelate;
        case ToolKind::Blur:
            return Annotation::Shape::Blur;
        default:
            return Annotation::Shape::Rectangle;
    }
}

// The width is at least 1. Filling is kept only for rectangles and ellipses, so a filled style on
// a line or a cover is dropped.
Annotation Styled(Annotation::Shape shape, const ToolStyle& style) {
    Annotation item;
    item.shape = shape;
    item.colour = style.colour;
    item.width = std::max(style.width, 1);
    item.filled = style.filled &&
                  (shape == Annotation::Shape::Rectangle || shape == Annotation::Shape::Ellipse);
    return item;
}

// Rectangle, ellipse, line, arrow: the start and where the pointer is now.
class TwoPointTool : public DrawingTool {
public:
    TwoPointTool(Annotation::Shape shape, const ToolStyle& style, Point start)
        : item_(Styled(shape, style)), start_(start), end_(start) {}

    // `before` is taken before end_ moves, so both the old and the new extent get repainted. Each
    // is grown by 1 because RectBetween leaves out the far column and row. The stroke width is not
    // included.
    void Drag(const PointerInput& input) override {
        const Rect before = RectBetween(start_, end_);
        end_ = input.at;
        if (input.shift) {
            const bool corners = item_.shape == Annotation::Shape::Rectangle ||
                                 item_.shape == Annotation::Shape::Ellipse ||
                                 IsCoverRectangle(item_.shape);
            // Rectangles, ellipses and cover rectangles become squares. Lines and arrows snap to
            // the default 15 degree steps.
            end_ = corners ? SquareCorner(start_, input.at) : AngleStepEnd(start_, input.at);
        }
        change_ = UnionOf(Inflated(before, 1), Inflated(RectBetween(start_, end_), 1));
    }

    std::optional<Annotation> Draft() const override {
        // A press without a move gives no item. So does a drag back to the start, or one that
        // Shift snaps onto it.
        if (end_ == start_) {
            return std::nullopt;
        }
        Annotation item = item_;
        item.points = {start_, end_};
        return item;
    }

    Rect LastChange() const override { return change_; }

private:
    Annotation item_;
    Point start_;
    Point end_;
    Rect change_;
};

// Pen and highlighter: every point the pointer passed.
class PathTool : public DrawingTool {
public:
    // The press point is the first point, so the path starts where the pointer went down.
    PathTool(Annotation::Shape shape, const ToolStyle& style, Point start)
        : item_(Styled(shape, style)) {
        item_.points.push_back(start);
    }

    void Drag(const PointerInput& input) override {
        const Point last = item_.points.back();
        // A repeated position is not stored, and the empty change means nothing is repainted.
        if (input.at == last) {
            change_ = {};
            return;
        }
        item_.points.push_back(input.at);
        // Only the newest segment needs repainting.
        change_ = Inflated(RectBetween(last, input.at), 1);
    }

    std::optional<Annotation> Draft() const override {
        // A single point gives nothing, so a click without a move leaves no dot.
        if (item_.points.size() < 2) {
            return std::nullopt;
        }
        return item_;
    }

    Rect LastChange() const override { return change_; }

private:
    Annotation item_;
    Rect change_;
};

}  // namespace

// Text, Crop and any other kind return false.
bool DragsItems(ToolKind tool) {
    switch (tool) {
        case ToolKind::Rectangle:
        case ToolKind::Ellipse:
        case ToolKind::Line:
        case ToolKind::Arrow:
        case ToolKind::Pen:
        case ToolKind::Highlighter:
        case ToolKind::Redact:
        case ToolKind::RedactBrush:
        case ToolKind::Pixelate:
        case ToolKind::Blur:
            return true;
        default:
            return false;
    }
}

std::unique_ptr<DrawingTool> StartDrawing(ToolKind tool, const ToolStyle& style, Point start) {
    const Annotation::Shape shape = ShapeOf(tool);
    // Every other kind gets a TwoPointTool, including kinds that do not drag; ShapeOf turns those
    // into rectangles.
    if (tool == ToolKind::Pen || tool == ToolKind::Highlighter || tool == ToolKind::RedactBrush) {
        return std::make_unique<PathTool>(shape, style, start);
    }
    return std::make_unique<TwoPointTool>(shape, style, start);
}

}  // namespace quill
