#pragma once

namespace quill {

// Positions and sizes in whole pixels; x grows to the right, y downwards.
//
// A Rect is its top-left corner and its size: it covers the columns x .. x + width - 1 and
// the rows y .. y + height - 1. Right() and Bottom() are the first column and row outside
// it, so a rectangle's width is Right() - x, and two rectangles side by side share no
// pixel when one's Right() is the other's x. A rectangle without width or height is empty
// and covers nothing.

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // The rectangle from its edges: left and top inside, right and bottom the first column
    // and row outside.
    static constexpr Rect FromEdges(int left, int top, int right, int bottom) {
        return {left, top, right - left, bottom - top};
    }

    constexpr int Right() const { return x + width; }    // first column outside
    constexpr int Bottom() const { return y + height; }  // first row outside
    constexpr bool Empty() const { return width < 1 || height < 1; }

    // Whether every pixel of `inner` lies in this rectangle; false when either is empty.
    constexpr bool Contains(const Rect& inner) const {
        return !Empty() && !inner.Empty() && inner.x >= x && inner.y >= y &&
               inner.Right() <= Right() && inner.Bottom() <= Bottom();
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// The pixels both rectangles cover; an empty Rect{} when they share none.
Rect Intersection(const Rect& a, const Rect& b);

// The smallest rectangle reaching every edge of both: the bounding box. An empty rectangle
// counts with its edges like any other.
Rect Bounds(const Rect& a, const Rect& b);

}  // namespace quill
