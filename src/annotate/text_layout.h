#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "annotate/canvas.h"
#include "support/geometry.h"

namespace quill {

// Where the lines and characters of a text fall when it is drawn from `at` in `fontSize`,
// in picture pixels: lines one below the other, a line step apart, each from `at.x`.
// Offsets are bytes of `text`.
class TextLayout {
public:
    TextLayout(std::string text, Point at, int fontSize, const TextMetrics& metrics);

    size_t Lines() const { return lineStarts_.size(); }
    size_t LineOf(size_t offset) const;
    size_t LineStart(size_t line) const { return lineStarts_[line]; }
    size_t LineEnd(size_t line) const;
    // Where a caret at `offset` stands: its left edge, and the bar it is drawn as.
    int XOf(size_t offset) const;
    Rect CaretBox(size_t offset) const;
    // The boxes covering the text from `from` to `to`, one per line it touches; a line
    // break within the range shows as a little room after its line.
    std::vector<Rect> RangeBoxes(size_t from, size_t to) const;
    // The character boundary nearest a point: the line by height (the first or last when
    // above or below), then the nearest boundary on it.
    size_t OffsetAt(Point p) const;
    size_t OffsetOnLine(size_t line, int x) const;

private:
    int LineTop(size_t line) const;

    std::string text_;
    Point at_;
    int fontSize_;
    const TextMetrics& metrics_;
    int lineStep_ = 1;
    int lineHeight_ = 1;
    std::vector<size_t> lineStarts_;
};

}  // namespace quill
