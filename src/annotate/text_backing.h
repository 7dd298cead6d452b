#pragma once

#include <optional>
#include <string>

#include "annotate/annotation.h"
#include "annotate/canvas.h"

namespace quill {

// What a text item is drawn over: its box or outline in white, or in near-black behind a
// light text, reaching further as the font grows; nothing for TextBacking::None.
TextBackdrop BackdropOf(const Annotation& item);

// The stored names of the kinds ("box", "outline", "none"), and back.
const char* BackingName(TextBacking backing);
std::optional<TextBacking> BackingNamed(const std::string& name);

}  // namespace quill
