#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "queue/upload_pump.h"

namespace quill {

// ContinueUploadsTimer: the pump's 10 ms one-shot timer on the Qt event loop.
class QtPumpTimer : public QObject, public PumpTimer {
    Q_OBJECT

public:
    // `tick` runs on each timeout (the caller guards it, as at any event boundary).
    explicit QtPumpTimer(std::function<void()> tick, QObject* parent = nullptr);
    void Arm() override;

private:
    QTimer timer_;
};

}  // namespace quill
