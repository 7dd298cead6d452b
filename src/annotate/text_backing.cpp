/*
 * Chooses the colour and size of the backdrop behind a text item, and maps backing kinds to and
 * from their names.
 */
#include "annotate/text_backing.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quill {

namespace {

constexpr Rgba kLightBacking{255, 255, 255, 255};
constexpr Rgba kDarkBacking{20, 20, 20, 255};

constexpr std::array<std::pair<TextBacking, const char*>, 3> kNames{{
    {TextBacking::Box, "box"},
    {TextBacking::Outline, "outline"},
    {TextBacking::None, "none"},
}};

// Weighted brightness in thousandths compared with 150: white gives 255000 and counts as light,
// while {100,100,100} gives 100000 and is dark.
bool Light(Rgba c) {
    return 299 * c.r + 587 * c.g + 114 * c.b >= 150 * 1000;
}

}  // namespace

TextBackdrop BackdropOf(const Annotation& item) {
    if (item.shape != Annotation::Shape::Text || item.backing == TextBacking::None) {
        return {};
    }
    const bool box = item.backing == TextBacking::Box;
    // Light text gets the dark backing and vice versa. At font size 20, the box size is max(3, 4)
    // = 4 and the outline's is max(2, 2) = 2.
    return {item.backing, Light(item.colour) ? kDarkBacking : kLightBacking,
            box ? std::max(3, item.fontSize / 5) : std::max(2, item.fontSize / 10)};
}

const char* BackingName(TextBacking backing) {
    for (const auto& [kind, name] : kNames) {
        if (kind == backing) {
            return name;
        }
    }
    // A value missing from the table is named "none".
    return "none";
}

std::optional<TextBacking> BackingNamed(const std::string& name) {
    for (const auto& [kind, kindName] : kNames) {
        if (name == kindName) {
            return kind;
        }
    }
    // Only an exact, case-sensitive match is recognised.
    return std::nullopt;
}

}  // namespace quill
