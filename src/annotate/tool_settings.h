#pragma once

#include <map>
#include <optional>
#include <string>

#include "annotate/annotation.h"
#include "annotate/tool_kind.h"
#include "support/geometry.h"

namespace quill {

// What a tool draws with. A width of 0 means "not chosen": the tool's default for the
// picture's size is used (an arrow on a 4K capture is not a hairline).
struct ToolStyle {
    Rgba colour;
    int width = 0;
    bool filled = false;
    int fontSize = 0;
    TextBacking backing = TextBacking::Box;  // text: what sets it off from the picture
    friend bool operator==(const ToolStyle&, const ToolStyle&) = default;
};

// Each tool's own style, kept across sessions as text entries.
class ToolSettings {
public:
    ToolSettings();  // every tool at its default

    const ToolStyle& StyleOf(ToolKind tool) const;
    void SetStyle(ToolKind tool, const ToolStyle& style);

    // The style with width and font size resolved for a picture of `picture`'s size.
    ToolStyle Resolved(ToolKind tool, Size picture) const;

    // Stored entries, "<tool>.<field>" = value; Load ignores unknown or malformed entries.
    std::map<std::string, std::string> Save() const;
    static ToolSettings Load(const std::map<std::string, std::string>& entries);

private:
    std::map<ToolKind, ToolStyle> styles_;
};

}  // namespace quill
