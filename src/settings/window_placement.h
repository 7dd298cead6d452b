#pragma once

#include <optional>
#include <vector>

#include "platform/key_value_store.h"
#include "support/geometry.h"

namespace quill {

struct ScreenInfo {
    int pixelsPerInch = 96;
    int width = 0;
    int height = 0;
};

// Stores a window's normal rectangle with the entries Flags, PixelsPerInch, FormVersion,
// MinMaxPos and NormPos, and the last two again under "<name>(<width>x<height>)" for the
// current screen. NormPos holds the rectangle's edges "left,top,right,bottom" (right and
// bottom the first column and row outside). Both windows use the same names, so the last one
// saved wins.
void SavePlacement(KeyValueStore& store, const Rect& normal, const ScreenInfo& screen);

// The stored left and top edge, preferring the entry made for this screen size; nothing
// when none is stored, it cannot be read, or it was stored at another PixelsPerInch.
std::optional<Point> RestorePlacement(const KeyValueStore& store, const ScreenInfo& screen);

// Whether a window at `window` can be seen and taken hold of on one of `monitors`: its top
// edge lies on a monitor and at least 40 pixels of its width (or all of a narrower window)
// over it. Monitors left of or above the primary one have negative coordinates.
bool LiesOnAMonitor(const Rect& window, const std::vector<Rect>& monitors);

}  // namespace quill
