/*
 * Tests ToolSettings, which holds one ToolStyle per tool. The tests cover default colours, widths
 * and font sizes resolved against the picture size, and the string key/value form the settings are
 * saved to and loaded from. Save writes entries named tool.field. Load rebuilds the settings from
 * those entries, keeping the default for any entry whose key or value does not parse.
 */
#include "annotate/tool_settings.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quill {
namespace {

// Every tool, for checks that must cover all styles, such as the save/load round trip.
const std::vector<ToolKind> kAllTools = {
    ToolKind::Select, ToolKind::Rectangle,   ToolKind::Ellipse, ToolKind::Line, ToolKind::Arrow,
    ToolKind::Pen,    ToolKind::Highlighter, ToolKind::Text,    ToolKind::Crop};

// A stored width of 0 means none was chosen, so Resolved picks a width from the picture; the font
// sizes here follow the picture too. Arrow gets 2 at 1920x1080 and 5 at 3840x2160. A portrait
// 2160x3840 picture gives the same result as the landscape one. A chosen width of 1 stays 1, and a
// 100x40 picture gets the 800x600 values.
TEST(ToolSettings, DefaultWidthsAndFontSizesGrowWithThePicture) {
    struct Case {
        ToolKind tool;
        Size picture;
        int chosenWidth;
        int width;
        int fontSize;
    };
    const std::vector<Case> cases = {
        {ToolKind::Rectangle, {800, 600}, 0, 2, 14},
        {ToolKind::Arrow, {1920, 1080}, 0, 2, 24},
        {ToolKind::Arrow, {3840, 2160}, 0, 5, 48},
        {ToolKind::Pen, {2160, 3840}, 0, 5, 48},
        {ToolKind::Highlighter, {800, 600}, 0, 12, 14},
        {ToolKind::Highlighter, {3840, 2160}, 0, 30, 48},
        {ToolKind::Line, {3840, 2160}, 1, 1, 48},
        {ToolKind::Text, {100, 40}, 0, 2, 14},
    };
    for (const Case& c : cases) {
        ToolSettings settings;
        ToolStyle style = settings.StyleOf(c.tool);
        // Each tool tested starts with width 0, so the picture decides unless the case sets a
        // width.
        EXPECT_EQ(style.width, 0);
        style.width = c.chosenWidth;
        settings.SetStyle(c.tool, style);
        const ToolStyle resolved = settings.Resolved(c.tool, c.picture);
        EXPECT_EQ(resolved.width, c.width) << static_cast<int>(c.tool) << " " << c.picture.width;
        EXPECT_EQ(resolved.fontSize, c.fontSize) << static_cast<int>(c.tool);
        EXPECT_EQ(resolved.colour, style.colour);
    }
}

// Uses thresholds rather than exact values: only the highlighter's see-through yellow and the
// arrow's full alpha are pinned.
TEST(ToolSettings, TheHighlighterIsTranslucentYellowAndTheRestOpaque) {
    const ToolSettings settings;
    const Rgba highlighter = settings.StyleOf(ToolKind::Highlighter).colour;
    EXPECT_LT(highlighter.a, 255);
    EXPECT_GT(highlighter.r, 200);
    EXPECT_GT(highlighter.g, 200);
    EXPECT_LT(highlighter.b, 50);
    EXPECT_EQ(settings.StyleOf(ToolKind::Arrow).colour.a, 255);
}

TEST(ToolSettings, SaveAndLoadRoundTrip) {
    ToolSettings settings;
    // ToolStyle fields in brace order: colour, width, filled, fontSize; backing keeps its default.
    settings.SetStyle(ToolKind::Arrow, {{10, 11, 12, 255}, 7, false, 0});
    settings.SetStyle(ToolKind::Rectangle, {{0, 128, 255, 17}, 3, true, 0});
    settings.SetStyle(ToolKind::Text, {{1, 2, 3, 4}, 0, false, 33});
    const auto entries = settings.Save();
    // Colours are saved as '#' plus lowercase hex of r, g, b and a, so 10, 11, 12, 255 give 0a,
    // 0b, 0c, ff; booleans are saved as "1".
    EXPECT_EQ(entries.at("arrow.colour"), "#0a0b0cff");
    EXPECT_EQ(entries.at("arrow.width"), "7");
    EXPECT_EQ(entries.at("rectangle.filled"), "1");
    EXPECT_EQ(entries.at("text.fontSize"), "33");
    const ToolSettings loaded = ToolSettings::Load(entries);
    // Every tool must come back equal, including tools that were never set.
    for (const ToolKind tool : kAllTools) {
        EXPECT_EQ(loaded.StyleOf(tool), settings.StyleOf(tool)) << static_cast<int>(tool);
    }
}

// Text has a box behind it unless the user chose otherwise, and the choice is kept.
TEST(ToolSettings, TheTextsBackingIsABoxByDefaultAndKept) {
    ToolSettings settings;
    EXPECT_EQ(settings.StyleOf(ToolKind::Text).backing, TextBacking::Box);
    // Each backing is saved under its own word and loads back; Box comes last so the settings end
    // at the default.
    for (const auto& [backing, stored] :
         {std::pair{TextBacking::Outline, "outline"}, std::pair{TextBacking::None, "none"},
          std::pair{TextBacking::Box, "box"}}) {
        ToolStyle style = settings.StyleOf(ToolKind::Text);
        style.backing = backing;
        settings.SetStyle(ToolKind::Text, style);
        const auto entries = settings.Save();
        EXPECT_EQ(entries.at("text.backing"), stored);
        EXPECT_EQ(ToolSettings::Load(entries).StyleOf(ToolKind::Text).backing, backing);
    }
    // An unknown backing word falls back to Box.
    EXPECT_EQ(ToolSettings::Load({{"text.backing", "shadow"}}).StyleOf(ToolKind::Text).backing,
              TextBacking::Box);
}

// Each entry stands alone: a bad value or unknown key is skipped without spoiling the others, even
// for the same tool, as ellipse keeps its default colour but takes filled.
TEST(ToolSettings, LoadIgnoresMalformedAndUnknownEntries) {
    const ToolSettings defaults;
    const ToolSettings loaded = ToolSettings::Load({
        {"arrow.width", "-3"},
        {"pen.width", "12px"},
        {"highlighter.width", "99999"},
        {"rectangle.colour", "#12345"},
        {"ellipse.colour", "red"},
        {"select.colour", "#gg0000ff"},
        {"line.filled", "yes"},
        {"text.fontSize", ""},
        {"nosuch.width", "5"},
        {"pen", "5"},
        {"pen.nosuch", "1"},
        {".width", "3"},
        // Well-formed entries beside them still count.
        {"line.width", "9"},
        {"crop.colour", "#112233"},
        {"ellipse.filled", "1"},
    });
    // These tools received only malformed entries, so they must match the defaults.
    for (const ToolKind tool : {ToolKind::Arrow, ToolKind::Pen, ToolKind::Highlighter,
                                ToolKind::Rectangle, ToolKind::Select, ToolKind::Text}) {
        EXPECT_EQ(loaded.StyleOf(tool), defaults.StyleOf(tool)) << static_cast<int>(tool);
    }
    EXPECT_EQ(loaded.StyleOf(ToolKind::Ellipse).colour, defaults.StyleOf(ToolKind::Ellipse).colour);
    EXPECT_TRUE(loaded.StyleOf(ToolKind::Ellipse).filled);
    EXPECT_EQ(loaded.StyleOf(ToolKind::Line).width, 9);
    EXPECT_FALSE(loaded.StyleOf(ToolKind::Line).filled);
    // A six-digit colour is accepted, and its alpha becomes 0xff.
    EXPECT_EQ(loaded.StyleOf(ToolKind::Crop).colour, (Rgba{0x11, 0x22, 0x33, 0xff}));
}

}  // namespace
}  // namespace quill
