/*
 * Produces a small BGRX thumbnail of a window by making a Render picture of it, scaling it on the
 * server in halving steps plus one final step, and reading back only the result. Read opens the
 * source, scales it, then closes it. OpenSource names the window's pixmap unless the window is the
 * root. Scale makes and frees its own intermediate pixmaps. ReadPixmap turns the last pixmap into
 * bytes with an opaque fourth byte.
 */
#include "platform/x11/window_picture_reader.h"

#include <xcb/composite.h>
#include <xcb/xcb_renderutil.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quill {

namespace {

xcb_render_fixed_t Fixed(double value) {
    // Render uses 16.16 fixed point: 1.0 becomes 65536, 2.0 becomes 131072 and 0.5 becomes 32768.
    return static_cast<xcb_render_fixed_t>(std::lround(value * 65536.0));
}

// Destination pixels sample the source at `sx`, `sy` times their own coordinates.
void SetScale(xcb_connection_t* c, xcb_render_picture_t picture, double sx, double sy) {
    // The diagonal holds the scales and the last entry 1 keeps the homogeneous coordinate
    // unchanged, so destination (x, y) samples source (sx·x, sy·y).
    const xcb_render_transform_t transform = {Fixed(sx), 0, 0, 0, Fixed(sy), 0, 0, 0, Fixed(1)};
    xcb_render_set_picture_transform(c, picture, transform);
    static constexpr char kFilter[] = "bilinear";
    // The name's length leaves out the terminating zero.
    xcb_render_set_picture_filter(c, picture, sizeof(kFilter) - 1, kFilter, 0, nullptr);
}

}  // namespace

ThumbnailImage WindowPictureReader::Read(xcb_window_t source, int maxWidth, int maxHeight) {
    const std::optional<Source> opened = OpenSource(source);
    // An unopened source leaves nothing on the server to free.
    if (!opened) {
        return {};
    }
    ThumbnailImage image = Scale(*opened, maxWidth, maxHeight);
    // Freed only after scaling, because Scale's composites read from the source picture.
    CloseSource(*opened);
    return image;
}

std::optional<WindowPictureReader::Source> WindowPictureReader::OpenSource(xcb_window_t window) {
    xcb_connection_t* c = x_.get();
    // When this is null, no format is found below and every source fails.
    const xcb_render_query_pict_formats_reply_t* formats = xcb_render_util_query_formats(c);
    Source source;
    xcb_drawable_t drawable = window;
    // The root's visual is known from the screen; any other window's visual comes from its
    // attributes.
    xcb_visualid_t visual = x_.Screen().root_visual;
    std::optional<xcb_get_window_attributes_cookie_t> attributesCookie;
    if (window != x_.Root()) {
        // One round trip: naming fails for an unmapped (minimised) or gone window, and then
        // so does asking the pixmap's size.
        attributesCookie = xcb_get_window_attributes(c, window);
        // Naming binds the window's contents to an id the client picks, so the geometry below is
        // asked of that pixmap.
        source.pixmap = xcb_generate_id(c);
        xcb_composite_name_window_pixmap(c, window, source.pixmap);
        drawable = source.pixmap;
    }
    auto geometryCookie = xcb_get_geometry(c, drawable);
    if (attributesCookie) {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, *attributesCookie, nullptr));
        // A failed attribute query leaves the visual NONE, which then finds no format and frees
        // the pixmap.
        visual = attributes ? attributes->visual : xcb_visualid_t{XCB_NONE};
    }
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    if (!geometry) {
        return std::nullopt;  // no pixels: nothing was named, nothing to free
    }
    // Only a visual with a Render format can become a picture.
    const xcb_render_pictvisual_t* format =
        formats != nullptr && visual != XCB_NONE
            ? xcb_render_util_find_visual_format(formats, visual)
            : nullptr;
    if (format == nullptr) {
        // The geometry succeeded, so the named pixmap exists and has to be freed here.
        if (source.pixmap != XCB_NONE) {
            xcb_free_pixmap(c, source.pixmap);
        }
        return std::nullopt;
    }
    source.width = geometry->width;
    source.height = geometry->height;
    source.picture = xcb_generate_id(c);
    // Edge pixels repeat outwards, so scaling does not darken the border.
    const uint32_t values[] = {XCB_RENDER_REPEAT_PAD, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    xcb_render_create_picture(c, source.picture, drawable, format->format,
                              XCB_RENDER_CP_REPEAT | XCB_RENDER_CP_SUBWINDOW_MODE, values);
    // The caller owns the picture and the pixmap and must hand this Source to CloseSource.
    return source;
}

void WindowPictureReader::CloseSource(const Source& source) {
    xcb_render_free_picture(x_.get(), source.picture);
    if (source.pixmap != XCB_NONE) {
        xcb_free_pixmap(x_.get(), source.pixmap);
    }
}

ThumbnailImage WindowPictureReader::Scale(const Source& source, int maxWidth, int maxHeight) {
    // Zero sizes give an empty image before any server resource is made.
    if (maxWidth < 1 || maxHeight < 1 || source.width < 1 || source.height < 1) {
        return {};
    }
    xcb_connection_t* c = x_.get();
    // The factor never exceeds 1, so small windows keep their size; 1920x1080 into 320x240 gives
    // min(0.1667, 0.2222, 1) = 0.1667, hence 320x180.
    const double scale = std::min({static_cast<double>(maxWidth) / source.width,
                                   static_cast<double>(maxHeight) / source.height, 1.0});
    // Rounding can reach 0 for a very thin window; max keeps at least one pixel.
    const int width = std::max(1, static_cast<int>(std::lround(source.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(source.height * scale)));

    struct Step {
        xcb_pixmap_t pixmap;
        xcb_render_picture_t picture;
    };
    std::vector<Step> steps;
    auto newStep = [&](int w, int h) {
        Step step{xcb_generate_id(c), xcb_generate_id(c)};
        // Depth 24 matches the rgb24_ format; each step gets its own pixmap and picture.
        xcb_create_pixmap(c, 24, step.pixmap, x_.Root(), static_cast<uint16_t>(w),
                          static_cast<uint16_t>(h));
        const uint32_t repeat = XCB_RENDER_REPEAT_PAD;
        // The same pad repeat as the source, so the next step's edges do not sample outside.
        xcb_render_create_picture(c, step.picture, step.pixmap, rgb24_, XCB_RENDER_CP_REPEAT,
                                  &repeat);
        // Every step is kept so all can be freed after the read.
        steps.push_back(step);
        return step.picture;
    };
    // Halving with a bilinear filter averages each 2 x 2 block, so large reductions go by
    // halves first: one bilinear step would skip most pixels and flicker on fine detail.
    xcb_render_picture_t current = source.picture;
    int currentWidth = source.width;
    int currentHeight = source.height;
    // For 1920x1080 to 320x180, the loop makes 960x540 and then 480x270, and stops because 240 <
    // 320; the final step then scales by 1.5 each way.
    while (currentWidth / 2 >= width && currentHeight / 2 >= height) {
        // Rounding up keeps the last column and row of an odd size, e.g. 1001 halves to 501.
        const int halfWidth = (currentWidth + 1) / 2;
        const int halfHeight = (currentHeight + 1) / 2;
        const xcb_render_picture_t half = newStep(halfWidth, halfHeight);
        // The transform is set on the picture being read, so each destination pixel samples twice
        // its coordinates there.
        SetScale(c, current, 2.0, 2.0);
        // SRC replaces the new pixmap's undefined contents instead of blending over them.
        xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, current, XCB_NONE, half, 0, 0, 0, 0, 0, 0,
                             static_cast<uint16_t>(halfWidth), static_cast<uint16_t>(halfHeight));
        current = half;
        currentWidth = halfWidth;
        currentHeight = halfHeight;
    }
    const xcb_render_picture_t target = newStep(width, height);
    // Because halving stopped, the remaining ratio is at least 1 in both directions and below 2 in
    // at least one.
    SetScale(c, current, static_cast<double>(currentWidth) / width,
             static_cast<double>(currentHeight) / height);
    xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, current, XCB_NONE, target, 0, 0, 0, 0, 0, 0,
                         static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    // The target was the last step made, so it is steps.back().
    ThumbnailImage image = ReadPixmap(steps.back().pixmap, width, height);
    // Freed only after the read, whose reply comes after the server has run the composites.
    for (const Step& step : steps) {
        xcb_render_free_picture(c, step.picture);
        xcb_free_pixmap(c, step.pixmap);
    }
    return image;
}

ThumbnailImage WindowPictureReader::ReadPixmap(xcb_pixmap_t pixmap, int width, int height) {
    xcb_connection_t* c = x_.get();
    // Reads the whole target in Z format with every plane (~0u), so pixels come packed one after
    // another.
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), ~0u),
        nullptr));
    // Four bytes a pixel and no row padding: 320x180 needs 230400 bytes.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // A reply of another depth, or one shorter than expected, gives an empty image instead of
    // being read past its end.
    if (!reply || reply->depth != 24 ||
        static_cast<size_t>(xcb_get_image_data_length(reply.get())) < bytes) {
        return {};  // a depth-24 pixmap comes back at 32 bits a pixel on every usual server
    }
    ThumbnailImage image;
    image.width = width;
    image.height = height;
    const uint8_t* data = xcb_get_image_data(reply.get());
    image.bgrx.assign(data, data + bytes);
    // A server that sends most significant byte first reverses each pixel; reversing each
    // four-byte group restores blue, green, red, unused.
    if (xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST) {
        for (size_t i = 0; i < bytes; i += 4) {
            std::reverse(image.bgrx.begin() + static_cast<std::ptrdiff_t>(i),
                         image.bgrx.begin() + static_cast<std::ptrdiff_t>(i + 4));
        }
    }
    for (size_t i = 3; i < bytes; i += 4) {
        image.bgrx[i] = 0xff;  // a depth-24 pixmap leaves the fourth byte undefined
    }
    return image;
}

}  // namespace quill
