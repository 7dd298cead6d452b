/*
 * Drives an X11Connection from the Qt event loop. Socket data, the single-shot timer and the
 * dispatcher's aboutToBlock signal all lead to Dispatch, and aboutToBlock flushes pending requests
 * first. The connection reports schedule changes through OnScheduleChanged, which re-arms the
 * timer. The destructor clears that callback because it captures this.
 */
#include "platform/qt/x11_connection_watch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>

namespace quill {

X11ConnectionWatch::X11ConnectionWatch(X11Connection& x, QObject* parent)
    : QObject(parent), x_(x), notifier_(x.FileDescriptor(), QSocketNotifier::Read) {
    timer_.setSingleShot(true);
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { Dispatch(); });
    connect(&timer_, &QTimer::timeout, this, [this] { Dispatch(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            x_.Flush();
            Dispatch();
        });
    }
    x_.OnScheduleChanged([this] { ArmTimer(); });
    ArmTimer();
}

X11ConnectionWatch::~X11ConnectionWatch() {
    x_.OnScheduleChanged(nullptr);
}

void X11ConnectionWatch::Dispatch() {
    if (dispatching_) {
        return;  // a handler that runs a nested event loop
    }
    dispatching_ = true;
    x_.Dispatch();
    dispatching_ = false;
}

void X11ConnectionWatch::ArmTimer() {
    const auto next = x_.NextCall();
    if (!next) {
        timer_.stop();
        return;
    }
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(*next - X11Connection::Clock::now());
    timer_.start(std::max<std::chrono::milliseconds>(wait, std::chrono::milliseconds(0)));
}

}  // namespace quill
