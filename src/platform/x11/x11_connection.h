#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quill {

// Frees a reply or event that xcb handed over.
struct XcbFree {
    void operator()(void* p) const;
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// The program's own connection to the X server (not the toolkit's), shared by the window
// list, the thumbnails and the hot-key. Events are handed to registered handlers; timed
// calls run from the same dispatch, so an event loop only has to watch the file descriptor
// and wake up for the next call.
class X11Connection {
public:
    using Clock = std::chrono::steady_clock;
    using HandlerId = int;
    using EventHandler = std::function<void(const xcb_generic_event_t&)>;

    // Connects to `display` (nullptr: $DISPLAY). Throws QuillError when it cannot.
    explicit X11Connection(const char* display = nullptr);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    const xcb_screen_t& Screen() const { return *screen_; }
    xcb_window_t Root() const { return screen_->root; }
    int FileDescriptor() const;
    // The atom of `name`, asked once and remembered.
    xcb_atom_t Atom(const std::string& name);

    // Every event and asynchronous error goes to every handler, in the order added.
    HandlerId AddEventHandler(EventHandler handler);
    void RemoveEventHandler(HandlerId id);

    // Runs `call` from the first dispatch at or after `when`.
    HandlerId CallAt(Clock::time_point when, std::function<void()> call);
    void CancelCall(HandlerId id);
    std::optional<Clock::time_point> NextCall() const;
    // `changed` runs whenever the time of the next call may have changed, so that the event
    // loop can re-arm its timer.
    void OnScheduleChanged(std::function<void()> changed) { scheduleChanged_ = std::move(changed); }

    // Reads what the server sent, hands out every waiting event and runs the calls that are
    // due. Never blocks.
    void Dispatch();
    // For programs without an event loop (tests, benchmarks): waits up to `timeout` for an
    // event or the next call, then dispatches.
    void WaitAndDispatch(std::chrono::milliseconds timeout);

    void Flush() { xcb_flush(connection_); }

private:
    void HandOut(const xcb_generic_event_t& event);
    void RunDueCalls();

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    std::map<std::string, xcb_atom_t> atoms_;
    HandlerId nextId_ = 1;
    std::map<HandlerId, EventHandler> handlers_;
    struct Call {
        Clock::time_point when;
        std::function<void()> call;
    };
    std::map<HandlerId, Call> calls_;
    std::function<void()> scheduleChanged_;
};

}  // namespace quill
