#pragma once

#include <functional>

#include "queue/pending_queue.h"
#include "queue/upload_starter.h"

namespace quill {

// The one-shot timer that drives the pump (10 ms). Arming an armed timer changes nothing.
class PumpTimer {
public:
    virtual ~PumpTimer() = default;
    virtual void Arm() = 0;
};

// The upload pump: hands the oldest pending file to the upload path, one file at a time,
// and arms its timer again whenever a file is done, until the list is empty.
class UploadPump {
public:
    struct Hooks {
        std::function<bool()> closeAppAfterUpload;  // the OptCloseApp option
        std::function<void()> terminate;            // ends the program
    };

    UploadPump(PendingQueue& queue, PumpTimer& timer, Hooks hooks, UploadStarter& starter);

    // Whether a service client is sending a file now.
    bool Uploading() const { return starter_.Uploading(); }
    // Cancel: aborts the running request, if any.
    void AbortUpload() { starter_.AbortUpload(); }

    // Starting the pump: arms the timer. Call it after adding files.
    void Start() { timer_.Arm(); }

    // The timer's tick. Takes nothing while an upload runs or while a file taken earlier is
    // still being handled; ends the program on an empty list when OptCloseApp is on;
    // otherwise takes the oldest entry, hands it over as a request and, once it is done, arms the
    // timer for the next.
    void Tick();

private:
    PendingQueue& queue_;
    PumpTimer& timer_;
    Hooks hooks_;
    UploadStarter& starter_;
    bool handling_ = false;
};

}  // namespace quill
