#pragma once

#include <functional>

#include "app/pending_queue.h"
#include "app/upload_starter.h"

namespace quill {

// The main window's size as the queue rules see it (client area, in pixels).
class WindowLayout {
public:
    virtual ~WindowLayout() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int width) = 0;
};

// The one-shot timer that drives the pump (10 ms). Arming an armed timer changes nothing.
class PumpTimer {
public:
    virtual ~PumpTimer() = default;
    virtual void Arm() = 0;
};

// Window widths: the pending list's panel is the list's width plus 18. A window narrower
// than 900 is narrow, wider than 900 wide; one lower than 650 has the log hidden.
inline constexpr int kFilesListWidth = 486;
inline constexpr int kPendingPanelWidth = kFilesListWidth + 18;
inline constexpr int kWideThreshold = 900;
inline constexpr int kLogShownHeight = 650;

// Run after each addition: widen a narrow window when files will wait (more than one
// entry, or any entry while an upload runs).
void ApplyWideningRule(WindowLayout& layout, size_t entries, bool uploading);

// The upload pump: hands the oldest pending file to the dispatcher, one file at a time.
class UploadPump {
public:
    struct Hooks {
        std::function<bool()> closeAppAfterUpload;  // the OptCloseApp option
        std::function<void()> terminate;            // ends the program
    };

    // `starter` may be null until the dispatcher is wired in: files then stay queued.
    UploadPump(PendingQueue& queue, WindowLayout& layout, PumpTimer& timer, Hooks hooks,
               UploadStarter* starter);

    void SetStarter(UploadStarter* starter) { starter_ = starter; }
    bool Uploading() const { return starter_ != nullptr && starter_->Uploading(); }

    // Starting the pump: arms the timer.
    void Start() { timer_.Arm(); }

    // The timer's tick. Takes nothing while an upload runs or while a file taken earlier is
    // still being handled (then it ticks again once that file is done); ends the program
    // on an empty list when OptCloseApp is on; otherwise takes the oldest entry, narrows the
    // window when that emptied the list with the log hidden, and hands the path over.
    void Tick();

private:
    PendingQueue& queue_;
    WindowLayout& layout_;
    PumpTimer& timer_;
    Hooks hooks_;
    UploadStarter* starter_;
    bool handling_ = false;
    bool tickWhileHandling_ = false;
};

}  // namespace quill
