/*
 * Maps a compositor's logical output layout onto the picture the screenshot portal draws, and
 * copies a region of that picture into BGRX pixels. PictureMonitors and ScaleToPicture give
 * rectangles in picture pixels, and CutToBgrx checks one and copies it.
 */
#include "platform/portal_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace quill {

double PictureScale(const std::vector<LogicalOutput>& outputs) {
    // Starts at 1, so scales below 1 never shrink the picture; outputs at 1 and 2, for example,
    // give 2.
    double scale = 1.0;
    for (const LogicalOutput& o : outputs) {
        scale = std::max(scale, o.scale);
    }
    return scale;
}

std::vector<Monitor> PictureMonitors(const std::vector<LogicalOutput>& outputs) {
    // With no outputs these stay INT_MAX but are never used, and the result is empty.
    int left = INT_MAX;
    int top = INT_MAX;
    for (const LogicalOutput& o : outputs) {
        left = std::min(left, o.logical.x);
        top = std::min(top, o.logical.y);
    }
    const double scale = PictureScale(outputs);
    // At scale 1.25, an output from logical x 0 to 1366 ends at lround(1707.5) = 1708, and its
    // right neighbour starts at 1708 too.
    auto at = [scale](int logical) { return static_cast<int>(std::lround(logical * scale)); };
    std::vector<Monitor> monitors;
    monitors.reserve(outputs.size());
    for (const LogicalOutput& o : outputs) {
        const int x = at(o.logical.x - left);
        const int y = at(o.logical.y - top);
        monitors.push_back(
            {o.name,
             {x, y, at(o.logical.Right() - left) - x, at(o.logical.Bottom() - top) - y},
             o.primary});
    }
    return monitors;
}

Rect ScaleToPicture(const Rect& rect, int layoutWidth, int layoutHeight, int pictureWidth,
                    int pictureHeight) {
    // Layout sizes below 1 would mean dividing by zero, so such rects pass through unchanged.
    if ((layoutWidth == pictureWidth && layoutHeight == pictureHeight) || layoutWidth < 1 ||
        layoutHeight < 1) {
        return rect;
    }
    auto across = [&](int v) {
        // With a 1920x1080 layout and a 2880x1620 picture, for example, rect x 100 maps to 150.
        return static_cast<int>(std::lround(static_cast<double>(v) * pictureWidth / layoutWidth));
    };
    auto down = [&](int v) {
        return static_cast<int>(std::lround(static_cast<double>(v) * pictureHeight / layoutHeight));
    };
    const int x = across(rect.x);
    const int y = down(rect.y);
    return {x, y, across(rect.Right()) - x, down(rect.Bottom()) - y};
}

ScreenPixels CutToBgrx(const Bitmap& picture, const Rect& rect, std::vector<uint8_t>& buffer) {
    // Checked before the buffer is resized, so a failing call leaves the buffer as it was.
    if (!Rect{0, 0, picture.width, picture.height}.Contains(rect)) {
        throw CaptureError("the screenshot (" + std::to_string(picture.width) + "x" +
                           std::to_string(picture.height) +
                           ") does not cover the monitors' layout");
    }
    const size_t stride = static_cast<size_t>(rect.width) * 4;
    buffer.resize(stride * static_cast<size_t>(rect.height));
    const size_t channels = static_cast<size_t>(picture.channels);
    for (int y = 0; y < rect.height; ++y) {
        // Stepping by `channels` skips the alpha byte of four-channel pictures.
        const uint8_t* from = picture.Row(rect.y + y) + static_cast<size_t>(rect.x) * channels;
        uint8_t* to = buffer.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < rect.width; ++x, from += channels, to += 4) {
            // The first three channels are written in reverse order, and the fourth byte is zero.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = 0;
        }
    }
    // The pixels stay valid only until the buffer is next resized or written, for example by the
    // next call.
    return {buffer.data(), rect.width, rect.height, stride};
}

}  // namespace quill
