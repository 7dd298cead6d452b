/*
 * Maps byte offsets of a text to pixel positions and back. The constructor records where each line
 * starts and derives a line height and a line step from the metrics; later calls find an offset's
 * line by binary search over those starts and its x by measuring the line's text before it. The
 * layout holds a reference to the metrics, which must outlive it.
 */
#include "annotate/text_layout.h"

#include <algorithm>
#include <cstdlib>

#include "annotate/text_boundaries.h"

namespace quill {

TextLayout::TextLayout(std::string text, Point at, int fontSize, const TextMetrics& metrics)
    : text_(std::move(text)), at_(at), fontSize_(fontSize), metrics_(metrics) {
    // Both are kept at least 1, so OffsetAt never divides by zero; "X" at 20 and "X\nX" at 45 give
    // a step of 25.
    lineHeight_ = std::max(metrics.Measure("X", fontSize).height, 1);
    lineStep_ = std::max(metrics.Measure("X\nX", fontSize).height - lineHeight_, 1);
    lineStarts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            lineStarts_.push_back(i + 1);
        }
    }
}

size_t TextLayout::LineOf(size_t offset) const {
    // The first start past `offset`, minus one; a '\n' belongs to the line it ends, and the start
    // at 0 keeps the result from going negative.
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return static_cast<size_t>(after - lineStarts_.begin()) - 1;
}

size_t TextLayout::LineEnd(size_t line) const {
    // Ends at the line's '\n', excluding it; the last line ends at the text's end.
    return line + 1 < lineStarts_.size() ? lineStarts_[line + 1] - 1 : text_.size();
}

int TextLayout::LineTop(size_t line) const {
    return at_.y + static_cast<int>(line) * lineStep_;
}

int TextLayout::XOf(size_t offset) const {
    const size_t start = lineStarts_[LineOf(offset)];
    return at_.x + metrics_.Advance(text_.substr(start, offset - start), fontSize_);
}

Rect TextLayout::CaretBox(size_t offset) const {
    // The bar is a twelfth of the font size wide, at least 1 pixel.
    return {XOf(offset), LineTop(LineOf(offset)), std::max(1, fontSize_ / 12), lineHeight_};
}

std::vector<Rect> TextLayout::RangeBoxes(size_t from, size_t to) const {
    std::vector<Rect> boxes;
    if (from >= to) {
        return boxes;
    }
    // At font size 20 a line break in the range adds 5 pixels, which also gives an empty selected
    // line a visible box.
    const int breakRoom = std::max(2, fontSize_ / 4);
    for (size_t line = LineOf(from); line < Lines() && LineStart(line) <= to; ++line) {
        const size_t start = std::max(from, LineStart(line));
        const size_t end = std::min(to, LineEnd(line));
        const int left = XOf(start);
        const int right = XOf(end) + (to > LineEnd(line) ? breakRoom : 0);
        if (right > left) {
            boxes.push_back(
                Rect::FromEdges(left, LineTop(line), right, LineTop(line) + lineHeight_));
        }
    }
    return boxes;
}

size_t TextLayout::OffsetAt(Point p) const {
    // Points above the text fall on the first line, those below on the last.
    const int row = p.y < at_.y ? 0 : (p.y - at_.y) / lineStep_;
    return OffsetOnLine(std::min(static_cast<size_t>(row), Lines() - 1), p.x);
}

// Scans boundaries left to right, keeping the nearest; a tie keeps the earlier one.
size_t TextLayout::OffsetOnLine(size_t line, int x) const {
    const size_t end = LineEnd(line);
    size_t best = LineStart(line);
    int bestDistance = std::abs(XOf(best) - x);
    for (size_t at = best; at < end;) {
        at = NextCharacter(text_, at);
        const int atX = XOf(at);
        const int distance = std::abs(atX - x);
        if (distance < bestDistance) {
            best = at;
            bestDistance = distance;
        }
        if (atX > x) {
            break;  // boundaries only go further right
        }
    }
    return best;
}

}  // namespace quill
