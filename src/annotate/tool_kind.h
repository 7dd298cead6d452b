#pragma once

namespace quill {

// The editor's tools (the tool bar keeps its own order).
enum class ToolKind {
    Select,
    Rectangle,
    Ellipse,
    Line,
    Arrow,
    Pen,
    Highlighter,
    Text,
    Crop,
    Redact,
    RedactBrush,
    Pixelate,
    Blur
};

}  // namespace quill
