/*
 * Keeps live, server-scaled pictures of windows for thumbnails and reports each change through
 * `OnChanged`. The constructor checks for Composite, Damage and Render and builds the picture
 * reader. `Add` resolves a window to its top-level frame, gives each frame one Damage object, and
 * queues the frame for session redirection. `RedirectNext` works through that queue one frame at a
 * time on timed calls, waiting on a marker round trip. Damage events reach `HandleEvent`, which
 * calls `Refresh` at once or schedules it through each thumbnail's throttle. `End` cancels the
 * timers and undoes every Damage object and redirection.
 */
#include "platform/x11/x11_live_thumbnails.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/xcb_renderutil.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <vector>

#include "platform/x11/x11_queries.h"
#include "support/errors.h"

namespace quill {

namespace {

// Both a null answer and a `present` of 0 count as missing.
bool ExtensionPresent(xcb_connection_t* c, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
    return data != nullptr && data->present != 0;
}

}  // namespace

// The handler is installed in the initializer list, and a throwing constructor runs no destructor.
// Each `throw` below therefore removes the handler itself first.
X11LiveThumbnails::X11LiveThumbnails(X11Connection& x)
    : x_(x), handler_(x.AddEventHandler([this](const xcb_generic_event_t& e) { HandleEvent(e); })) {
    xcb_connection_t* c = x_.get();
    if (!ExtensionPresent(c, &xcb_composite_id) || !ExtensionPresent(c, &xcb_damage_id) ||
        !ExtensionPresent(c, &xcb_render_id)) {
        x_.RemoveEventHandler(handler_);
        throw QuillError("The X server offers no live window pictures (Composite, Damage, Render)");
    }
    // Each extension wants its version asked before use.
    auto composite = xcb_composite_query_version(c, 0, 4);
    auto damage = xcb_damage_query_version(c, 1, 1);
    auto render = xcb_render_query_version(c, 0, 11);
    std::free(xcb_composite_query_version_reply(c, composite, nullptr));
    std::free(xcb_damage_query_version_reply(c, damage, nullptr));
    std::free(xcb_render_query_version_reply(c, render, nullptr));
    // Damage event codes are offsets from this base. `HandleEvent` compares against `damageEvent_
    // + XCB_DAMAGE_NOTIFY`.
    damageEvent_ = xcb_get_extension_data(c, &xcb_damage_id)->first_event;
    // The formats reply is owned by xcb-renderutil's cache, so it is not freed here.
    const xcb_render_query_pict_formats_reply_t* formats = xcb_render_util_query_formats(c);
    const xcb_render_pictforminfo_t* rgb24 =
        formats != nullptr ? xcb_render_util_find_standard_format(formats, XCB_PICT_STANDARD_RGB_24)
                           : nullptr;
    if (rgb24 == nullptr) {
        x_.RemoveEventHandler(handler_);
        throw QuillError("The X server has no 24-bit picture format");
    }
    // `reader_` is an optional so that it can be built only once the 24-bit format id is known.
    reader_.emplace(x_, rgb24->id);
}

X11LiveThumbnails::~X11LiveThumbnails() {
    End();
    x_.RemoveEventHandler(handler_);
}

// The session starts with the first `Add`; nothing has to be prepared here.
void X11LiveThumbnails::Begin() {}

LiveThumbnails::Id X11LiveThumbnails::Add(WindowId window, int maxWidth, int maxHeight) {
    // Ids start at 1 and only grow, so an id is never reused for another thumbnail within one
    // object.
    const Id id = nextId_++;
    Thumb& thumb = thumbs_[id];
    thumb.maxWidth = maxWidth;
    thumb.maxHeight = maxHeight;
    // When the window cannot be queried, the window itself is used as the source. The root stays
    // the root and gets no Damage object or session redirection.
    thumb.source = window == x_.Root() ? x_.Root() : TopLevelAncestor(x_, window).value_or(window);
    // Several thumbnails of one frame share its single Damage object and its single redirection.
    if (thumb.source != x_.Root() && !damages_.contains(thumb.source)) {
        const uint32_t damage = xcb_generate_id(x_.get());
        xcb_damage_create(x_.get(), damage, thumb.source, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        damages_.emplace(thumb.source, damage);
        toRedirect_.push_back(thumb.source);
        // A redirect chain that is already running picks the frame up from the queue; only an idle
        // chain is started.
        if (!redirectCall_) {
            ScheduleRedirect(X11Connection::Clock::now());
        }
    }
    // The first picture is read before returning, so `Picture` has content right after `Add`.
    Refresh(id);
    return id;
}

const ThumbnailImage& X11LiveThumbnails::Picture(Id thumbnail) const {
    const auto found = thumbs_.find(thumbnail);
    // An unknown id gets the default-constructed `none_`, a member, so the returned reference
    // stays valid.
    return found != thumbs_.end() ? found->second.image : none_;
}

void X11LiveThumbnails::End() {
    // Timers are cancelled before `thumbs_` is cleared, so no `Refresh` call runs for a thumbnail
    // that is gone. The destructor calls this too, and a second run finds everything empty.
    for (auto& [id, thumb] : thumbs_) {
        if (thumb.pendingCall) {
            x_.CancelCall(*thumb.pendingCall);
        }
    }
    thumbs_.clear();
    if (redirectCall_) {
        x_.CancelCall(*redirectCall_);
        redirectCall_.reset();
    }
    if (lastRedirect_) {
        // Discarding the outstanding marker reply tells xcb not to keep it once it arrives.
        xcb_discard_reply(x_.get(), *lastRedirect_);
        lastRedirect_.reset();
    }
    toRedirect_.clear();
    for (const auto& [frame, damage] : damages_) {
        xcb_damage_destroy(x_.get(), damage);
    }
    damages_.clear();
    // A frame gone meanwhile answers with an error event, which nobody needs.
    for (const xcb_window_t frame : redirected_) {
        xcb_composite_unredirect_window(x_.get(), frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    redirected_.clear();
    x_.Flush();
}

void X11LiveThumbnails::ScheduleRedirect(X11Connection::Clock::time_point when) {
    redirectCall_ = x_.CallAt(when, [this] { RedirectNext(); });
}

// `xcb_poll_for_reply` returns 0 while the marker reply has not arrived, and the chain then looks
// again after `kRedirectPoll`. The server answers requests in order, so once the reply has arrived
// it has finished the redirection sent before it.
void X11LiveThumbnails::RedirectNext() {
    redirectCall_.reset();
    xcb_connection_t* c = x_.get();
    if (lastRedirect_) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, *lastRedirect_, &reply, &error) == 0) {
            ScheduleRedirect(X11Connection::Clock::now() + kRedirectPoll);
            return;
        }
        std::free(reply);
        std::free(error);
        lastRedirect_.reset();
    }
    if (toRedirect_.empty()) {
        return;
    }
    const xcb_window_t frame = toRedirect_.front();
    toRedirect_.pop_front();
    // Automatic mode: the server still draws every window on the screen itself, so nothing
    // changes for the user, and a compositing manager's own (manual) redirection stays.
    xcb_composite_redirect_window(c, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    redirected_.insert(frame);
    // `GetInputFocus` serves only as a cheap request with a reply. Its sequence number marks the
    // point after the redirection.
    lastRedirect_ = xcb_get_input_focus(c).sequence;
    x_.Flush();
    // For example, with frames A and B queued: A is redirected and the marker sent; polls follow
    // every 2 ms until the marker answers; then B goes. A final call finds the queue empty and
    // ends the chain.
    ScheduleRedirect(X11Connection::Clock::now() + kRedirectPoll);
}

void X11LiveThumbnails::HandleEvent(const xcb_generic_event_t& event) {
    // Masking with 0x7f clears the sent-by-client bit before comparing the event code.
    if ((event.response_type & 0x7f) != damageEvent_ + XCB_DAMAGE_NOTIFY) {
        return;
    }
    const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
    const auto now = X11Connection::Clock::now();
    std::vector<Id> refreshNow;
    for (auto& [id, thumb] : thumbs_) {
        if (thumb.source != notify.drawable) {
            continue;
        }
        // The throttle returns no time when this thumbnail needs no new call. Otherwise it returns
        // the time of the next refresh, which is either due now or later.
        const auto when = thumb.throttle.Changed(now);
        if (!when) {
            continue;
        }
        if (*when <= now) {
            refreshNow.push_back(id);
        } else {
            const Id thumbId = id;
            thumb.pendingCall = x_.CallAt(*when, [this, thumbId] { Refresh(thumbId); });
        }
    }
    // Due refreshes run after the loop, so `Refresh` and the `changed_` callback run outside the
    // iteration over `thumbs_`.
    for (Id id : refreshNow) {
        Refresh(id);
    }
}

void X11LiveThumbnails::Refresh(Id id) {
    const auto found = thumbs_.find(id);
    // A thumbnail removed by `End` is skipped.
    if (found == thumbs_.end()) {
        return;
    }
    Thumb& thumb = found->second;
    thumb.pendingCall.reset();
    xcb_connection_t* c = x_.get();
    // Changes from here on are reported again.
    if (const auto damage = damages_.find(thumb.source); damage != damages_.end()) {
        // At the non-empty report level, Damage sends one notify and then stays quiet until its
        // region is emptied. Subtracting everything (`XCB_NONE` for both regions) empties it.
        xcb_damage_subtract(c, damage->second, XCB_NONE, XCB_NONE);
    }
    // A frame whose session redirection has not happened yet is redirected just for this read and
    // unredirected right after. The root is never redirected.
    const bool forThisRead = thumb.source != x_.Root() && !redirected_.contains(thumb.source);
    if (forThisRead) {
        xcb_composite_redirect_window(c, thumb.source, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    thumb.image = reader_->Read(thumb.source, thumb.maxWidth, thumb.maxHeight);
    if (forThisRead) {
        xcb_composite_unredirect_window(c, thumb.source, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        x_.Flush();
    }
    // The read's end time is passed to the throttle, which spaces the next refresh of this
    // thumbnail by `kMinRefreshInterval`.
    thumb.throttle.Refreshed(X11Connection::Clock::now());
    if (changed_) {
        changed_(id);
    }
}

}  // namespace quill
