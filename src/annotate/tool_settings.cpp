/*
 * Keeps one ToolStyle per tool and turns them into flat "<tool>.<field>" string entries and back.
 * kToolNames is both the list the constructor and Save walk and the name table Load reads, so a
 * tool missing from it has no style and StyleOf throws for it. A width or font size of 0 stays
 * "not chosen" in storage and is derived only in Resolved from the picture's shorter side. Load
 * starts from the defaults and overlays just the entries that parse.
 */
#include "annotate/tool_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

#include "annotate/text_backing.h"

namespace quill {

namespace {

// Must list each ToolKind once; the count in the type must match.
constexpr std::array<std::pair<ToolKind, const char*>, 13> kToolNames{{
    {ToolKind::Select, "select"},
    {ToolKind::Rectangle, "rectangle"},
    {ToolKind::Ellipse, "ellipse"},
    {ToolKind::Line, "line"},
    {ToolKind::Arrow, "arrow"},
    {ToolKind::Pen, "pen"},
    {ToolKind::Highlighter, "highlighter"},
    {ToolKind::Text, "text"},
    {ToolKind::Crop, "crop"},
    {ToolKind::Redact, "redact"},
    {ToolKind::RedactBrush, "redactBrush"},
    {ToolKind::Pixelate, "pixelate"},
    {ToolKind::Blur, "blur"},
}};

// Widths and font sizes past these are not something a user chose.
constexpr int kMaxWidth = 500;
// ParseNumber also rejects negatives; 0 passes and means "not chosen".
constexpr int kMaxFontSize = 1000;

constexpr Rgba kMarkerRed{220, 30, 30, 255};
constexpr Rgba kHighlighterYellow{255, 235, 0, 140};

// Width and font size stay 0, so they are resolved per picture; redaction is opaque black and the
// highlighter translucent yellow.
ToolStyle DefaultStyle(ToolKind tool) {
    ToolStyle style;
    style.colour = tool == ToolKind::Highlighter ? kHighlighterYellow : kMarkerRed;
    if (tool == ToolKind::Redact || tool == ToolKind::RedactBrush) {
        style.colour = Rgba{0, 0, 0, 255};
    }
    return style;
}

// A width not chosen: grows with the picture's shorter side. Pixelate's width is its block
// side, large so that a block spans several characters of text; blur's is its radius.
int DefaultWidth(ToolKind tool, int shorter) {
    switch (tool) {
        case ToolKind::Highlighter:
            return std::max(12, shorter / 70);
        case ToolKind::RedactBrush:
            return std::max(16, shorter / 50);
        case ToolKind::Pixelate:
            return std::max(24, shorter / 40);
        case ToolKind::Blur:
            return std::max(6, shorter / 200);
        default:
            return std::max(2, shorter / 400);
    }
}

std::string ColourText(Rgba c) {
    // '#', eight hex digits and the terminator fill all 10 bytes; alpha is always written, so
    // saved colours have 9 characters.
    std::array<char, 10> text{};
    std::snprintf(text.data(), text.size(), "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return text.data();
}

std::optional<Rgba> ParseColour(const std::string& text) {
    // "#rrggbb" takes alpha 255; "#rrggbbaa" sets it, so "#ff000080" gives 255, 0, 0, 128.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    std::array<uint8_t, 4> channels{0, 0, 0, 255};
    // Reads three pairs for 7 characters and four for 9.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const char* first = text.data() + 1 + i * 2;
        unsigned value = 0;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        if (error != std::errc{} || end != first + 2) {
            return std::nullopt;
        }
        channels[i] = static_cast<uint8_t>(value);
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<int> ParseNumber(const std::string& text, int max) {
    int value = 0;
    // The whole text must be a decimal number within 0 to `max`; an empty or signed text fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value > max) {
        return std::nullopt;
    }
    return value;
}

// Names match exactly, case included.
std::optional<ToolKind> ToolNamed(const std::string& name) {
    for (const auto& [tool, toolName] : kToolNames) {
        if (name == toolName) {
            return tool;
        }
    }
    return std::nullopt;
}

// Reads one "<field>" value into `style`; a malformed value or unknown field changes nothing.
void LoadField(ToolStyle& style, const std::string& field, const std::string& value) {
    if (field == "colour") {
        style.colour = ParseColour(value).value_or(style.colour);
    } else if (field == "width") {
        style.width = ParseNumber(value, kMaxWidth).value_or(style.width);
    } else if (field == "fontSize") {
        style.fontSize = ParseNumber(value, kMaxFontSize).value_or(style.fontSize);
    } else if (field == "backing") {
        style.backing = BackingNamed(value).value_or(style.backing);
    } else if (field == "filled") {
        // "filled" accepts only "0" and "1".
        if (const auto flag = ParseNumber(value, 1)) {
            style.filled = *flag == 1;
        }
    }
}

}  // namespace

ToolSettings::ToolSettings() {
    for (const auto& [tool, name] : kToolNames) {
        styles_[tool] = DefaultStyle(tool);
    }
}

const ToolStyle& ToolSettings::StyleOf(ToolKind tool) const {
    return styles_.at(tool);
}

void ToolSettings::SetStyle(ToolKind tool, const ToolStyle& style) {
    styles_[tool] = style;
}

// Negative sizes count as 0; a shorter side of 1080 gives font size max(14, 24) = 24.
ToolStyle ToolSettings::Resolved(ToolKind tool, Size picture) const {
    ToolStyle style = StyleOf(tool);
    const int shorter = std::max(std::min(picture.width, picture.height), 0);
    if (style.width == 0) {
        style.width = DefaultWidth(tool, shorter);
    }
    if (style.fontSize == 0) {
        style.fontSize = std::max(14, shorter / 45);
    }
    return style;
}

// All five fields are written for every tool, whether the tool uses them or not.
std::map<std::string, std::string> ToolSettings::Save() const {
    std::map<std::string, std::string> entries;
    for (const auto& [tool, name] : kToolNames) {
        const ToolStyle& style = StyleOf(tool);
        // The init-capture copies the name's pointer, since a structured binding cannot be
        // captured directly before C++20.
        auto key = [name = name](const char* field) {
            std::string k(name);
            k.append(".").append(field);
            return k;
        };
        entries[key("colour")] = ColourText(style.colour);
        entries[key("width")] = std::to_string(style.width);
        entries[key("filled")] = std::to_string(style.filled ? 1 : 0);
        entries[key("fontSize")] = std::to_string(style.fontSize);
        entries[key("backing")] = BackingName(style.backing);
    }
    return entries;
}

ToolSettings ToolSettings::Load(const std::map<std::string, std::string>& entries) {
    ToolSettings settings;
    for (const auto& [key, value] : entries) {
        // The key splits at its first dot; keys with no dot or an unknown tool are skipped.
        const size_t dot = key.find('.');
        if (dot == std::string::npos) {
            continue;
        }
        if (const auto tool = ToolNamed(key.substr(0, dot))) {
            LoadField(settings.styles_[*tool], key.substr(dot + 1), value);
        }
    }
    return settings;
}

}  // namespace quill
