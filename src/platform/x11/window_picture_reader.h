#pragma once

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <optional>

#include "platform/live_thumbnails.h"
#include "platform/x11/x11_connection.h"

namespace quill {

// Reads a window's picture scaled down on the server (Render): the named pixmap of a
// redirected frame, or the root window's own pixels. Only the small result crosses the
// connection.
class WindowPictureReader {
public:
    // `rgb24`: the server's 24-bit picture format, which the scaled steps are made in.
    WindowPictureReader(X11Connection& x, xcb_render_pictformat_t rgb24) : x_(x), rgb24_(rgb24) {}

    // `source` scaled to fit within maxWidth x maxHeight with its shape kept; empty when it
    // shows nothing (an unmapped or gone window, a frame not redirected).
    ThumbnailImage Read(xcb_window_t source, int maxWidth, int maxHeight);

private:
    // The picture of `source` at full size.
    struct Source {
        xcb_render_picture_t picture = XCB_NONE;
        xcb_pixmap_t pixmap = XCB_NONE;  // named window pixmap, freed with the picture
        int width = 0;
        int height = 0;
    };
    std::optional<Source> OpenSource(xcb_window_t source);
    void CloseSource(const Source& source);
    ThumbnailImage Scale(const Source& source, int maxWidth, int maxHeight);
    ThumbnailImage ReadPixmap(xcb_pixmap_t pixmap, int width, int height);

    X11Connection& x_;
    xcb_render_pictformat_t rgb24_;
};

}  // namespace quill
