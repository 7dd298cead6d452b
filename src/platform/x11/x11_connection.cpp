/*
 * Owns an xcb connection and runs a small dispatcher over it: events go to every registered
 * handler, and timed calls run once when due, both keyed by ids from one counter. Dispatch drains
 * without blocking, while WaitAndDispatch first flushes and polls the socket up to the next call
 * or the timeout. Atoms are interned once and cached by name. Handlers and calls may change the
 * maps while they run.
 */
#include "platform/x11/x11_connection.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/errors.h"

namespace quill {

void XcbFree::operator()(void* p) const {
    // xcb allocates replies and events with malloc, so free releases them.
    std::free(p);
}

X11Connection::X11Connection(const char* display) {
    int screenNumber = 0;
    connection_ = xcb_connect(display, &screenNumber);
    // xcb_connect returns an errored connection rather than null, and that connection still has to
    // be disconnected.
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        throw QuillError("Cannot connect to the X server");
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // Steps forward to the screen named in the display string, e.g. 1 for ":0.1".
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    screen_ = it.data;
}

X11Connection::~X11Connection() {
    xcb_disconnect(connection_);
}

int X11Connection::FileDescriptor() const {
    return xcb_get_file_descriptor(connection_);
}

xcb_atom_t X11Connection::Atom(const std::string& name) {
    if (auto found = atoms_.find(name); found != atoms_.end()) {
        return found->second;
    }
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // A failed query is not cached, so a later call asks again.
    if (atom != XCB_ATOM_NONE) {
        atoms_.emplace(name, atom);
    }
    return atom;
}

X11Connection::HandlerId X11Connection::AddEventHandler(EventHandler handler) {
    // Handlers and calls draw from one counter, so their ids do not collide.
    const HandlerId id = nextId_++;
    handlers_.emplace(id, std::move(handler));
    return id;
}

void X11Connection::RemoveEventHandler(HandlerId id) {
    handlers_.erase(id);
}

X11Connection::HandlerId X11Connection::CallAt(Clock::time_point when, std::function<void()> call) {
    const HandlerId id = nextId_++;
    calls_.emplace(id, Call{when, std::move(call)});
    // The loop is told at once, because the new call may fall before the timer it has set.
    if (scheduleChanged_) {
        scheduleChanged_();
    }
    return id;
}

void X11Connection::CancelCall(HandlerId id) {
    calls_.erase(id);
}

std::optional<X11Connection::Clock::time_point> X11Connection::NextCall() const {
    std::optional<Clock::time_point> next;
    // A linear scan, since calls_ is ordered by id and not by time.
    for (const auto& [id, call] : calls_) {
        if (!next || call.when < *next) {
            next = call.when;
        }
    }
    return next;
}

void X11Connection::HandOut(const xcb_generic_event_t& event) {
    // A handler may add or remove handlers; those removed meanwhile are skipped.
    std::vector<HandlerId> ids;
    ids.reserve(handlers_.size());
    for (const auto& [id, handler] : handlers_) {
        ids.push_back(id);
    }
    for (HandlerId id : ids) {
        if (auto found = handlers_.find(id); found != handlers_.end()) {
            // Copied, so a handler that removes itself does not destroy the function that is
            // running.
            EventHandler handler = found->second;
            handler(event);
        }
    }
}

void X11Connection::RunDueCalls() {
    const Clock::time_point now = Clock::now();
    std::vector<HandlerId> due;
    for (const auto& [id, call] : calls_) {
        // The due calls are collected before any runs, so calls added meanwhile wait for a later
        // dispatch even when already due.
        if (call.when <= now) {
            due.push_back(id);
        }
    }
    for (HandlerId id : due) {
        if (auto found = calls_.find(id); found != calls_.end()) {
            // Moved out and erased before running, so a call may schedule or cancel others, and
            // cancelling its own id does nothing.
            std::function<void()> call = std::move(found->second.call);
            calls_.erase(found);
            call();
        }
    }
}

void X11Connection::Dispatch() {
    // Reads from the socket without waiting; each event is freed when the loop variable goes out
    // of scope.
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
        HandOut(*event);
    }
    RunDueCalls();
    // The loop is told after running, because the due calls are gone and new ones may have been
    // added.
    if (scheduleChanged_) {
        scheduleChanged_();
    }
}

void X11Connection::WaitAndDispatch(std::chrono::milliseconds timeout) {
    // Sends pending requests, so the events they cause can arrive during the wait.
    xcb_flush(connection_);
    auto wait = timeout;
    if (const auto next = NextCall()) {
        // Rounded up so the wait does not end just before the call is due: 2.3 ms left waits 3 ms,
        // and an overdue call waits 0.
        const auto untilNext = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
        wait = std::clamp(untilNext, std::chrono::milliseconds(0), timeout);
    }
    // An event already read into xcb's queue would not wake poll, so it is handed out without
    // waiting.
    if (XcbReply<xcb_generic_event_t> queued{xcb_poll_for_queued_event(connection_)}) {
        HandOut(*queued);
    } else {
        pollfd fd{FileDescriptor(), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(wait.count()));
    }
    Dispatch();
}

}  // namespace quill
