#pragma once

#include <string>
#include <vector>

#include "annotate/annotation.h"
#include "support/bitmap.h"
#include "support/geometry.h"

namespace quill {

// What sets a text off from a busy picture behind it: a box of `colour` reaching `margin`
// past the text's lines, or an outline of `colour` `margin` wide around each glyph.
struct TextBackdrop {
    TextBacking kind = TextBacking::None;
    Rgba colour;
    int margin = 0;
    friend bool operator==(const TextBackdrop&, const TextBackdrop&) = default;
};

// Where a document is drawn: the editor's view (scaled, clipped to what changed), a
// flattened copy of the picture, or a recording fake in tests. Coordinates are picture
// pixels; a canvas maps them to its own device.
class Canvas {
public:
    enum class Blend { Normal, Multiply };

    virtual ~Canvas() = default;

    // The picture's pixels of `source`, placed at the same coordinates.
    virtual void DrawPicture(const Bitmap& picture, const Rect& source) = 0;
    virtual void FillRect(const Rect& r, Rgba colour) = 0;
    // An outline centred on the rectangle's edges.
    virtual void StrokeRect(const Rect& r, Rgba colour, int width) = 0;
    virtual void FillEllipse(const Rect& bounds, Rgba colour) = 0;
    virtual void StrokeEllipse(const Rect& bounds, Rgba colour, int width) = 0;
    // Round-capped, round-joined strokes through the points.
    virtual void StrokePath(const std::vector<Point>& points, Rgba colour, int width,
                            Blend blend) = 0;
    virtual void FillPolygon(const std::vector<Point>& points, Rgba colour) = 0;
    // `text`'s lines from the top-left corner `at`, over `backdrop`.
    virtual void DrawText(Point at, const std::string& text, Rgba colour, int fontSize,
                          const TextBackdrop& backdrop) = 0;
};

// How large a text is drawn: the core needs it to hit-test and bound text items.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual Size Measure(const std::string& text, int fontSize) const = 0;
    // How far one line of text advances: where a caret after it stands, trailing spaces
    // included.
    virtual int Advance(const std::string& line, int fontSize) const {
        return Measure(line, fontSize).width;
    }
};

}  // namespace quill
