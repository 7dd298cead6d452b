#pragma once

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

#include "platform/live_thumbnails.h"
#include "platform/refresh_throttle.h"
#include "platform/x11/x11_connection.h"

namespace quill {

// Thumbnails read from the windows' own pictures: while a session runs, the windows'
// frames are redirected off-screen (Composite, automatic mode, so the screen looks the
// same), each frame's picture is named, scaled on the server (Render) and read back; Damage
// reports changes, and each thumbnail follows them at most every `kMinRefreshInterval`.
// Without a compositing manager this is what makes covered windows readable; with one it
// works the same.
//
// A redirected window costs the server a full-size picture of it. Allocating twelve
// full-screen pictures at once takes a bare server (no compositing manager) several hundred
// milliseconds, nearly all of it in fresh memory, so the first picture of each window is
// read with that window alone redirected and then let go: the server reuses one window's
// memory for the next. The session's lasting redirection, which live changes of covered
// windows need, starts on the next dispatch, one request per window so that the server
// still answers other clients, the picker among them, in between.
class X11LiveThumbnails : public LiveThumbnails {
public:
    static constexpr std::chrono::milliseconds kMinRefreshInterval{200};

    // Throws QuillError when the server lacks Composite, Damage or Render.
    explicit X11LiveThumbnails(X11Connection& x);
    ~X11LiveThumbnails() override;
    X11LiveThumbnails(const X11LiveThumbnails&) = delete;
    X11LiveThumbnails& operator=(const X11LiveThumbnails&) = delete;

    void Begin() override;
    Id Add(WindowId window, int maxWidth, int maxHeight) override;
    const ThumbnailImage& Picture(Id thumbnail) const override;
    void OnChanged(std::function<void(Id)> changed) override { changed_ = std::move(changed); }
    void End() override;

private:
    struct Thumb {
        xcb_window_t source = XCB_WINDOW_NONE;  // the frame window, or the root
        int maxWidth = 0;
        int maxHeight = 0;
        ThumbnailImage image;
        RefreshThrottle throttle{kMinRefreshInterval};
        std::optional<X11Connection::HandlerId> pendingCall;
    };
    void Refresh(Id id);
    // Redirects every frame added so far for the rest of the session.
    void StayRedirected();
    void HandleEvent(const xcb_generic_event_t& event);
    // The picture of `source` at full size, or none when it shows nothing (unmapped).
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
    uint8_t damageEvent_ = 0;
    xcb_render_pictformat_t rgb24_ = XCB_NONE;
    X11Connection::HandlerId handler_;
    bool active_ = false;
    bool redirected_ = false;  // the frames stay redirected until End
    std::optional<X11Connection::HandlerId> redirectCall_;
    Id nextId_ = 1;
    std::map<Id, Thumb> thumbs_;
    std::map<xcb_window_t, uint32_t> damages_;  // each frame added -> its Damage object
    std::function<void(Id)> changed_;
    ThumbnailImage none_;
};

}  // namespace quill
