#pragma once

namespace quill {

// The editor's tools, in tool bar order.
enum class ToolKind { Select, Rectangle, Ellipse, Line, Arrow, Pen, Highlighter, Text, Crop };

}  // namespace quill
