/*
 * Paints one scene onto a canvas in layers: the picture clipped to the area, then the covered
 * copy's pixels over each cover's region, then every other item whose bounds meet the area, then
 * the draft. Last, only with decorations, come the crop shading and outline, the grips, the caret,
 * the text selection and the composition underline. DrawItem draws single items, covers included
 * in their dragged-out look.
 */
#include "annotate/render.h"

#include <algorithm>

#include "annotate/annotation_geometry.h"
#include "annotate/redaction.h"
#include "annotate/text_backing.h"

namespace quill {

namespace {

// The shade and the text selection are translucent (alpha 128 and 100), so what lies under them
// stays visible.
constexpr Rgba kShade{0, 0, 0, 128};
constexpr Rgba kGripFill{255, 255, 255, 255};
constexpr Rgba kGripOutline{40, 40, 40, 255};
constexpr Rgba kCropOutline{255, 255, 255, 255};
constexpr Rgba kCoverOutline{128, 128, 128, 255};
constexpr Rgba kTextSelection{40, 120, 255, 100};

// Four bands surround the crop: full picture width above and below it, and only the crop's height
// to its left and right, so no corner is shaded twice. For a 100×80 picture and crop
// {20,10,50,40}, the bands are y 0–10, y 50–80, x 0–20 and x 70–100. Each band is clipped to the
// area, but the outline is not.
void DrawCropShade(Canvas& canvas, const Rect& picture, const Rect& crop, const Rect& area,
                   int lineWidth) {
    const Rect bands[] = {
        Rect::FromEdges(picture.x, picture.y, picture.Right(), crop.y),
        Rect::FromEdges(picture.x, crop.Bottom(), picture.Right(), picture.Bottom()),
        Rect::FromEdges(picture.x, crop.y, crop.x, crop.Bottom()),
        Rect::FromEdges(crop.Right(), crop.y, picture.Right(), crop.Bottom()),
    };
    for (const Rect& band : bands) {
        const Rect shown = Intersection(band, area);
        if (!shown.Empty()) {
            canvas.FillRect(shown, kShade);
        }
    }
    canvas.StrokeRect(crop, kCropOutline, lineWidth);
}

}  // namespace

void DrawItem(Canvas& canvas, const Annotation& item) {
    const auto& p = item.points;
    switch (item.shape) {
        case Annotation::Shape::Rectangle:
        case Annotation::Shape::Ellipse: {
            // Both shapes need exactly two opposite corners; any other point count draws nothing.
            if (p.size() != 2) {
                return;
            }
            const Rect r = RectBetween(p[0], p[1]);
            const bool rectangle = item.shape == Annotation::Shape::Rectangle;
            if (item.filled) {
                rectangle ? canvas.FillRect(r, item.colour) : canvas.FillEllipse(r, item.colour);
            } else if (rectangle) {
                canvas.StrokeRect(r, item.colour, item.width);
            } else {
                canvas.StrokeEllipse(r, item.colour, item.width);
            }
            return;
        }
        case Annotation::Shape::Arrow:
            if (p.size() != 2) {
                return;
            }
            // The shaft is stroked only up to ArrowShaftEnd, and the head is filled as a separate
            // polygon.
            canvas.StrokePath({p[0], ArrowShaftEnd(p[0], p[1], item.width)}, item.colour,
                              item.width, Canvas::Blend::Normal);
            canvas.FillPolygon(ArrowHead(p[0], p[1], item.width), item.colour);
            return;
        case Annotation::Shape::Line:
        case Annotation::Shape::Pen:
            canvas.StrokePath(p, item.colour, item.width, Canvas::Blend::Normal);
            return;
        // The multiply blend only darkens what lies beneath, so the marked content stays readable.
        case Annotation::Shape::Highlighter:
            canvas.StrokePath(p, item.colour, item.width, Canvas::Blend::Multiply);
            return;
        case Annotation::Shape::Text:
            if (!p.empty() && !item.text.empty()) {
                canvas.DrawText(p[0], item.text, item.colour, item.fontSize, BackdropOf(item));
            }
            return;
        case Annotation::Shape::Redact:
            // Alpha is forced to 255 so the preview is as opaque as the applied redaction.
            canvas.FillRect(CoverRegion(item), {item.colour.r, item.colour.g, item.colour.b, 255});
            return;
        case Annotation::Shape::RedactBrush:
            canvas.StrokePath(p, {item.colour.r, item.colour.g, item.colour.b, 255}, item.width,
                              Canvas::Blend::Normal);
            return;
        // These two only show where they will act, as a 1-pixel grey outline.
        case Annotation::Shape::Pixelate:
        case Annotation::Shape::Blur:
            canvas.StrokeRect(CoverRegion(item), kCoverOutline, 1);
            return;
    }
}

// The width scales with grip size and never drops below 1: size 8 gives 1, 12 gives 2, and 5 gives
// 0, which is raised to 1.
int DecorationLineWidth(int gripSize) {
    return std::max(1, gripSize / 6);
}

void RenderScene(Canvas& canvas, const Scene& scene, const Rect& area, bool decorations,
                 const TextMetrics& metrics) {
    // The picture sits at the origin; an area wholly outside it paints nothing.
    const Rect picture{0, 0, scene.picture->width, scene.picture->height};
    const Rect shown = Intersection(area, picture);
    if (shown.Empty()) {
        return;
    }
    canvas.DrawPicture(*scene.picture, shown);
    // Covers are part of the picture: every other item lies above them.
    for (const Annotation& item : *scene.items) {
        // Non-cover items have an empty CoverRegion, so only covers copy pixels from the covered
        // bitmap, and only when that bitmap is set.
        const Rect covered = Intersection(CoverRegion(item), shown);
        if (scene.covered != nullptr && !covered.Empty()) {
            canvas.DrawPicture(*scene.covered, covered);
        }
    }
    for (const Annotation& item : *scene.items) {
        // Items outside the area are culled by their bounds; covers were painted above. The draft
        // is drawn without culling.
        if (!IsCover(item.shape) && !Intersection(ItemBounds(item, metrics), shown).Empty()) {
            DrawItem(canvas, item);
        }
    }
    if (scene.draft) {
        DrawItem(canvas, *scene.draft);
    }
    if (!decorations) {
        return;
    }
    const int lineWidth = DecorationLineWidth(scene.gripSize);
    if (scene.crop) {
        DrawCropShade(canvas, picture, *scene.crop, shown, lineWidth);
    }
    for (const Grip& grip : scene.grips) {
        const Rect square = GripSquare(grip.centre, scene.gripSize);
        canvas.FillRect(square, kGripFill);
        canvas.StrokeRect(square, kGripOutline, lineWidth);
    }
    if (scene.caret) {
        canvas.FillRect(*scene.caret, scene.caretColour);
    }
    for (const Rect& r : scene.textSelection) {
        canvas.FillRect(r, kTextSelection);
    }
    // Under the composition, a line as thick as the caret.
    for (const Rect& r : scene.composing) {
        // Without a caret the underline is 1 pixel; it always sits along the bottom edge of each
        // composition rectangle.
        const int thickness = scene.caret ? scene.caret->width : 1;
        canvas.FillRect({r.x, r.Bottom() - thickness, r.width, thickness}, scene.caretColour);
    }
}

}  // namespace quill
