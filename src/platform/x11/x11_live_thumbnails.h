#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "platform/live_thumbnails.h"
#include "platform/refresh_throttle.h"
#include "platform/x11/window_picture_reader.h"
#include "platform/x11/x11_connection.h"

namespace quill {

// Thumbnails read from the windows' own pictures: while a session runs, the windows'
// frames are redirected off-screen (Composite, automatic mode, so the screen looks the
// same), each frame's picture is named, scaled on the server (Render) and read back; Damage
// reports changes, and each thumbnail follows them at most every `kMinRefreshInterval`.
// Without a compositing manager this is what makes covered windows readable; with one it
// works the same.
//
// A redirected window costs the server a full-size picture of it, and a bare server
// (without a compositing manager) takes tens of milliseconds to allocate one in fresh
// memory: twelve full-screen windows redirected at once kept it busy for half a second. So
// a frame that is not redirected for the session yet is redirected only while it is read,
// and the server reuses one window's memory for the next; the first pictures of twelve
// windows take it about 16 ms. The redirection for the session, which changes of covered
// windows need, then follows one frame at a time, each after the server has handled the
// one before, so that other clients (the picker among them) wait for one frame at most.
class X11LiveThumbnails : public LiveThumbnails {
public:
    static constexpr std::chrono::milliseconds kMinRefreshInterval{200};
    // How often the session's redirection looks whether the server is done with a frame.
    static constexpr std::chrono::milliseconds kRedirectPoll{2};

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
    // Whether frames are still waiting for the session's redirection, or the server has not
    // handled the last one yet.
    bool Redirecting() const { return !toRedirect_.empty() || lastRedirect_.has_value(); }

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
    // Redirects the next waiting frame for the session once the server is done with the last.
    void RedirectNext();
    void ScheduleRedirect(X11Connection::Clock::time_point when);
    void HandleEvent(const xcb_generic_event_t& event);

    X11Connection& x_;
    uint8_t damageEvent_ = 0;
    std::optional<WindowPictureReader> reader_;
    X11Connection::HandlerId handler_;
    Id nextId_ = 1;
    std::map<Id, Thumb> thumbs_;
    std::map<xcb_window_t, uint32_t> damages_;  // each frame added -> its Damage object
    std::set<xcb_window_t> redirected_;         // frames redirected for the session
    std::deque<xcb_window_t> toRedirect_;       // frames waiting for it
    std::optional<unsigned int> lastRedirect_;  // sequence of the round trip behind the last
    std::optional<X11Connection::HandlerId> redirectCall_;
    std::function<void(Id)> changed_;
    ThumbnailImage none_;
};

}  // namespace quill
