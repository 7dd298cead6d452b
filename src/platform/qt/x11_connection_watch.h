#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/x11/x11_connection.h"

namespace quill {

// Runs the program's own X connection from the Qt event loop: dispatches when the socket
// has data, before the loop goes to sleep (xcb may already have read events while waiting
// for a reply), and when the connection's next timed call is due. Nothing runs while the
// server sends nothing.
class X11ConnectionWatch : public QObject {
public:
    explicit X11ConnectionWatch(X11Connection& x, QObject* parent = nullptr);
    ~X11ConnectionWatch() override;

private:
    void Dispatch();
    void ArmTimer();

    X11Connection& x_;
    QSocketNotifier notifier_;
    QTimer timer_;
    bool dispatching_ = false;
};

}  // namespace quill
