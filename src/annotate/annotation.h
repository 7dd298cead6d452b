#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/geometry.h"

namespace quill {

// A colour with its opacity, 0 transparent to 255 opaque.
struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// What a text item has behind it for legibility on a busy picture.
enum class TextBacking { Box, Outline, None };

// One drawn item, in picture pixels. Items are values: editing one makes a changed copy.
struct Annotation {
    enum class Shape {
        Rectangle,
        Ellipse,
        Line,
        Arrow,
        Pen,
        Highlighter,
        Text,
        // Covers (redaction.h): they change the picture's own pixels.
        Redact,
        RedactBrush,
        Pixelate,
        Blur
    };

    Shape shape = Shape::Rectangle;
    // Rectangle, ellipse: two opposite corners. Line, arrow: start and end (the arrow's
    // head at the end). Pen, highlighter: the path as drawn. Text: its top-left corner.
    // Redact, pixelate, blur: two opposite corners. Redact brush: the path as drawn.
    std::vector<Point> points;
    Rgba colour;
    int width = 1;        // stroke width; pixelate: block side; blur: radius; text: unused
    bool filled = false;  // rectangle and ellipse: filled with the colour
    int fontSize = 0;     // text: pixel size of the font
    std::string text;     // text: UTF-8, lines split by '\n'
    TextBacking backing = TextBacking::None;  // text: a box or an outline behind it

    friend bool operator==(const Annotation&, const Annotation&) = default;
};

}  // namespace quill
