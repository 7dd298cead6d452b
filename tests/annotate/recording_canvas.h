/*
 * A test Canvas that turns each drawing call into a CanvasCall value and appends it to a public
 * list, so tests can compare a whole drawing sequence with ordinary equality. CanvasCall fills
 * only the fields a call takes and compares member by member. PrintTo lets gtest show a readable
 * call when an expectation fails, and Of filters the list by kind while keeping the order.
 */
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "annotate/canvas.h"

namespace quill::testing {

// One Canvas call as a value; fields a call does not take stay at their defaults.
struct CanvasCall {
    // The order here must match kNames in PrintTo, which indexes that array by the enum's value.
    enum class Kind {
        DrawPicture,
        FillRect,
        StrokeRect,
        FillEllipse,
        StrokeEllipse,
        StrokePath,
        FillPolygon,
        DrawText
    };
    // FillRect is only the default; every recording method sets the kind explicitly.
    Kind kind = Kind::FillRect;
    Rect rect{};
    std::vector<Point> points{};
    Rgba colour{};
    int width = 0;
    Canvas::Blend blend = Canvas::Blend::Normal;
    std::string text{};
    int fontSize = 0;
    TextBackdrop backdrop{};
    // The defaulted comparison needs every member, TextBackdrop included, to be
    // equality-comparable.
    friend bool operator==(const CanvasCall&, const CanvasCall&) = default;
};

inline void PrintTo(const CanvasCall& c, std::ostream* out) {
    // Indexed by the kind's integer value, so a new kind needs its name here in the same position.
    // The colour channels are widened to int so they print as numbers rather than characters.
    static const char* const kNames[] = {"DrawPicture", "FillRect",      "StrokeRect",
                                         "FillEllipse", "StrokeEllipse", "StrokePath",
                                         "FillPolygon", "DrawText"};
    *out << kNames[static_cast<int>(c.kind)] << " rect{" << c.rect.x << "," << c.rect.y << ","
         << c.rect.width << "," << c.rect.height << "} points{";
    for (const Point& p : c.points) {
        *out << "(" << p.x << "," << p.y << ")";
    }
    *out << "} rgba(" << int{c.colour.r} << "," << int{c.colour.g} << "," << int{c.colour.b} << ","
         << int{c.colour.a} << ") width " << c.width
         << (c.blend == Canvas::Blend::Multiply ? " multiply" : "") << " text '" << c.text
         << "' size " << c.fontSize << " backdrop " << static_cast<int>(c.backdrop.kind) << " rgba("
         << int{c.backdrop.colour.r} << "," << int{c.backdrop.colour.g} << ","
         << int{c.backdrop.colour.b} << "," << int{c.backdrop.colour.a} << ") margin "
         << c.backdrop.margin;
}

// Records every call in order.
class RecordingCanvas : public Canvas {
public:
    using Kind = CanvasCall::Kind;

    // Appended to in call order by the overrides below; tests read it directly.
    std::vector<CanvasCall> calls;

    // The calls of one kind, in order.
    std::vector<CanvasCall> Of(Kind kind) const {
        std::vector<CanvasCall> found;
        for (const CanvasCall& c : calls) {
            if (c.kind == kind) {
                found.push_back(c);
            }
        }
        return found;
    }

    // Only the source rectangle is kept and the bitmap is ignored, so tests check which part of
    // the picture was drawn but not its pixels.
    void DrawPicture(const Bitmap& /*picture*/, const Rect& source) override {
        calls.push_back({.kind = Kind::DrawPicture, .rect = source});
    }
    void FillRect(const Rect& r, Rgba colour) override {
        calls.push_back({.kind = Kind::FillRect, .rect = r, .colour = colour});
    }
    void StrokeRect(const Rect& r, Rgba colour, int width) override {
        calls.push_back({.kind = Kind::StrokeRect, .rect = r, .colour = colour, .width = width});
    }
    void FillEllipse(const Rect& bounds, Rgba colour) override {
        calls.push_back({.kind = Kind::FillEllipse, .rect = bounds, .colour = colour});
    }
    void StrokeEllipse(const Rect& bounds, Rgba colour, int width) override {
        calls.push_back(
            {.kind = Kind::StrokeEllipse, .rect = bounds, .colour = colour, .width = width});
    }
    // Blend is recorded so a highlighter's Multiply stroke differs from a normal stroke of the
    // same colour and width.
    void StrokePath(const std::vector<Point>& points, Rgba colour, int width,
                    Blend blend) override {
        calls.push_back({.kind = Kind::StrokePath,
                         .points = points,
                         .colour = colour,
                         .width = width,
                         .blend = blend});
    }
    void FillPolygon(const std::vector<Point>& points, Rgba colour) override {
        calls.push_back({.kind = Kind::FillPolygon, .points = points, .colour = colour});
    }
    // The anchor goes into points as its only element, since CanvasCall has no separate point
    // field.
    void DrawText(Point at, const std::string& text, Rgba colour, int fontSize,
                  const TextBackdrop& backdrop) override {
        calls.push_back({.kind = Kind::DrawText,
                         .points = {at},
                         .colour = colour,
                         .text = text,
                         .fontSize = fontSize,
                         .backdrop = backdrop});
    }
};

}  // namespace quill::testing
