/*
 * Writes and reads the main window's position in the options section, and checks that a window can
 * still be grabbed on some monitor. Saving writes the normal rectangle as "left,top,right,bottom"
 * under a plain key and under one suffixed with the screen size, with fixed texts for the other
 * placement entries. Restoring accepts a position only when PixelsPerInch matches the current
 * screen, prefers the size-suffixed entry, and returns just the top-left corner.
 */
#include "settings/window_placement.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "settings/option_persistence.h"
#include "settings/option_schema.h"

namespace quill {

namespace {
std::string ScreenSuffix(const ScreenInfo& screen) {
    char text[32];
    // A 1920 by 1080 screen gives "(1920x1080)", so the key becomes "NormPos(1920x1080)".
    std::snprintf(text, sizeof text, "(%dx%d)", screen.width, screen.height);
    return text;
}

std::string FourNumbers(int a, int b, int c, int d) {
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", a, b, c, d);
    return text;
}

// The rectangle of the edges "left,top,right,bottom".
std::optional<Rect> ParseEdges(const std::string& text) {
    int edges[4] = {};
    size_t start = 0;
    for (size_t i = 0; i < 4; ++i) {
        // The first three edges end at a comma and the last runs to the end, so "1,2,3" fails for
        // lack of a third comma and "1,2,3,4,5" fails because "4,5" is not a number.
        size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos) {
            return std::nullopt;
        }
        auto n = ParseNumber(std::string_view(text).substr(start, comma - start));
        if (!n) {
            return std::nullopt;
        }
        edges[i] = *n;
        start = comma + 1;
    }
    return Rect::FromEdges(edges[0], edges[1], edges[2], edges[3]);
}
}  // namespace

void SavePlacement(KeyValueStore& store, const Rect& normal, const ScreenInfo& screen) {
    const std::string minMax = FourNumbers(-1, -1, -1, -1);
    const std::string norm = FourNumbers(normal.x, normal.y, normal.Right(), normal.Bottom());
    store.Write(kOptionsSection, "Flags", "0");
    store.Write(kOptionsSection, "PixelsPerInch", std::to_string(screen.pixelsPerInch));
    store.Write(kOptionsSection, "FormVersion", "0");
    store.Write(kOptionsSection, "MinMaxPos", minMax);
    store.Write(kOptionsSection, "NormPos", norm);
    store.Write(kOptionsSection, "MinMaxPos" + ScreenSuffix(screen), minMax);
    store.Write(kOptionsSection, "NormPos" + ScreenSuffix(screen), norm);
}

std::optional<Point> RestorePlacement(const KeyValueStore& store, const ScreenInfo& screen) {
    auto ppi = store.Read(kOptionsSection, "PixelsPerInch");
    // A missing or unreadable PixelsPerInch gives an empty optional, which compares unequal to the
    // screen's value, so nothing is restored.
    if (!ppi || ParseNumber(*ppi) != screen.pixelsPerInch) {
        return std::nullopt;
    }
    auto norm = store.Read(kOptionsSection, "NormPos" + ScreenSuffix(screen));
    if (!norm) {
        norm = store.Read(kOptionsSection, "NormPos");
    }
    if (!norm) {
        return std::nullopt;
    }
    auto rect = ParseEdges(*norm);
    if (!rect) {
        return std::nullopt;
    }
    return Point{rect->x, rect->y};
}

bool LiesOnAMonitor(const Rect& window, const std::vector<Rect>& monitors) {
    constexpr int kGrip = 40;
    // The needed horizontal overlap is 40 pixels, or the whole width for a narrower window (a
    // width of 30 needs 30); the top edge must also lie within the monitor's vertical span.
    const int grip = std::min(kGrip, std::max(window.width, 1));
    for (const Rect& monitor : monitors) {
        const int overlap =
            std::min(window.Right(), monitor.Right()) - std::max(window.x, monitor.x);
        if (window.y >= monitor.y && window.y < monitor.Bottom() && overlap >= grip) {
            return true;
        }
    }
    return false;
}

}  // namespace quill
