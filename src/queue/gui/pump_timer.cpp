/*
 * Wraps a QTimer as the pump's single-shot 10 ms timer; each timeout calls `tick`, queued on this
 * object's thread.
 */
#include "queue/gui/pump_timer.h"

namespace quill {

QtPumpTimer::QtPumpTimer(std::function<void()> tick, QObject* parent) : QObject(parent) {
    timer_.setObjectName(QStringLiteral("ContinueUploadsTimer"));
    timer_.setSingleShot(true);
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, std::move(tick));
}

void QtPumpTimer::Arm() {
    // While the timer is already counting, its deadline stays as it is, because start() would
    // restart it.
    if (!timer_.isActive()) {
        timer_.start();
    }
}

}  // namespace quill
