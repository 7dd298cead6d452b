#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <array>

#include "platform/pointer_events.h"

namespace quill {

// Watches the X events that Qt receives (core and XInput 2 button and motion events) and
// keeps the root positions of the latest ones, exact to the pixel. Install it with
// QCoreApplication::installNativeEventFilter; it never consumes an event.
class X11PointerEvents : public QAbstractNativeEventFilter, public PointerEvents {
public:
    // `connection` is the toolkit's, asked once for the XInput extension's opcode.
    explicit X11PointerEvents(xcb_connection_t* connection);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    std::optional<Point> PositionOf(PointerEventKind kind, uint64_t timestamp) const override;

private:
    struct Seen {
        PointerEventKind kind = PointerEventKind::Move;
        uint32_t time = 0;
        Point at;
    };
    void Record(PointerEventKind kind, uint32_t time, Point at);

    int inputOpcode_ = -1;
    std::array<Seen, 64> seen_{};
    size_t count_ = 0;
    size_t next_ = 0;
};

}  // namespace quill
