/*
 * Records where the pointer was at recent X button and motion events, so a caller holding only an
 * event's kind and timestamp can get its root position. nativeEventFilter sees each xcb event Qt
 * receives and reads core events' coordinates directly. It rounds XInput 2's 16.16 values down to
 * whole pixels and stores each event in a 64-entry ring through Record. PositionOf searches that
 * ring from newest to oldest. Without the XInput opcode, XInput 2 events are ignored.
 */
#include "platform/qt/x11_pointer_events.h"

#include <xcb/xinput.h>

#include <QByteArray>
#include <cmath>

namespace quill {

namespace {

// XInput 2 coordinates are 16.16 fixed point; a real pointer sits on whole pixels.
int FromFixed(xcb_input_fp1616_t v) {
    // floor rounds toward negative infinity. Example: 100.5 px gives 100, and -0.5 px gives -1
    // rather than 0.
    return static_cast<int>(std::floor(static_cast<double>(v) / 65536.0));
}

}  // namespace

X11PointerEvents::X11PointerEvents(xcb_connection_t* connection) {
    // A missing or broken connection leaves inputOpcode_ at -1.
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return;
    }
    const auto* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (input != nullptr && input->present != 0) {
        inputOpcode_ = input->major_opcode;
    }
}

bool X11PointerEvents::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; masking it handles those like server
    // events.
    switch (event->response_type & 0x7f) {
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto* e = static_cast<const xcb_button_press_event_t*>(message);
            Record((event->response_type & 0x7f) == XCB_BUTTON_PRESS ? PointerEventKind::Press
                                                                     : PointerEventKind::Release,
                   e->time, {e->root_x, e->root_y});
            break;
        }
        case XCB_MOTION_NOTIFY: {
            const auto* e = static_cast<const xcb_motion_notify_event_t*>(message);
            Record(PointerEventKind::Move, e->time, {e->root_x, e->root_y});
            break;
        }
        case XCB_GE_GENERIC: {
            const auto* ge = static_cast<const xcb_ge_generic_event_t*>(message);
            if (inputOpcode_ < 0 || ge->extension != inputOpcode_) {
                break;
            }
            // In xcb, XInput button release and motion events share the button press layout, so
            // one cast reads all three.
            const auto* e = static_cast<const xcb_input_button_press_event_t*>(message);
            const Point at{FromFixed(e->root_x), FromFixed(e->root_y)};
            if (ge->event_type == XCB_INPUT_BUTTON_PRESS) {
                Record(PointerEventKind::Press, e->time, at);
            } else if (ge->event_type == XCB_INPUT_BUTTON_RELEASE) {
                Record(PointerEventKind::Release, e->time, at);
            } else if (ge->event_type == XCB_INPUT_MOTION) {
                Record(PointerEventKind::Move, e->time, at);
            }
            break;
        }
        default:
            break;
    }
    // Never consumes the event: Qt still handles it.
    return false;
}

void X11PointerEvents::Record(PointerEventKind kind, uint32_t time, Point at) {
    // When the ring is full, the oldest entry is overwritten. Example: after 70 records, count_ is
    // 64 and next_ is 6.
    seen_[next_] = {kind, time, at};
    next_ = (next_ + 1) % seen_.size();
    count_ = std::min(count_ + 1, seen_.size());
}

std::optional<Point> X11PointerEvents::PositionOf(PointerEventKind kind, uint64_t timestamp) const {
    for (size_t i = 1; i <= count_; ++i) {
        const Seen& s = seen_[(next_ + seen_.size() - i) % seen_.size()];
        // X timestamps are 32-bit, so only the low 32 bits are compared; the newest match wins.
        if (s.kind == kind && s.time == static_cast<uint32_t>(timestamp)) {
            return s.at;
        }
    }
    return std::nullopt;
}

}  // namespace quill
