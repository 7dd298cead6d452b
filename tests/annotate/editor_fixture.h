#pragma once

#include <memory>
#include <vector>

#include "annotate/editor_session.h"
#include "fixed_metrics.h"
#include "support/bitmap.h"

namespace quill::testing {

inline constexpr Rgba kRed{220, 30, 30, 255};
inline constexpr Rgba kYellow{255, 235, 0, 140};

// A session over an 800 x 600 picture with the default styles: shapes 2 px wide, text
// 14 px, grips 7 px (so a click within 3 px of a stroke's edge hits it).
struct Editor {
    FixedWidthMetrics metrics;
    EditorSession session{std::make_shared<const Bitmap>(MakeBitmap(800, 600, 3)), ToolSettings{},
                          metrics};

    // Press at the first point, move through the rest, release at the last.
    void Drag(const std::vector<Point>& path, bool shift = false, bool ctrl = false) {
        session.Press({path.front(), shift, ctrl});
        for (size_t i = 1; i < path.size(); ++i) {
            session.Move({path[i], shift, ctrl});
        }
        session.Release({path.back(), shift, ctrl});
    }
    void Click(Point at, bool ctrl = false) { Drag({at}, false, ctrl); }

    // Draws one item with `tool` and goes back to the select tool.
    void Draw(ToolKind tool, const std::vector<Point>& path) {
        session.SetTool(tool);
        Drag(path);
        session.SetTool(ToolKind::Select);
    }

    void TypeText(Point at, const std::string& text) {
        session.SetTool(ToolKind::Text);
        Click(at);
        session.Type(text);
        session.Key(EditorKey::Escape);
        session.SetTool(ToolKind::Select);
    }
};

// An item as the drawing tools make it.
inline Annotation Item(Annotation::Shape shape, std::vector<Point> points, Rgba colour = kRed,
                       int width = 2) {
    Annotation item;
    item.shape = shape;
    item.points = std::move(points);
    item.colour = colour;
    item.width = width;
    return item;
}

}  // namespace quill::testing
