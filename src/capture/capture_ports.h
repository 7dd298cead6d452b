#pragma once

#include <chrono>
#include <string>

#include "capture/capture_kind.h"

namespace quill {

// What the capture flow needs from the rest of the program. Each is a narrow view of an
// object that lives elsewhere (main window, pending queue and pump, upload state), so the
// flow runs the same in the program and in tests. The preview and the re-encoding come
// through the imaging ports PicturePreview and SizeOptimizer.

// The main window as captures see it.
class CaptureWindow {
public:
    virtual ~CaptureWindow() = default;
    virtual CaptureMode Mode() const = 0;
    // PopupMenu2's tag, stored with the window's values: 1 once the area hint was shown.
    virtual int AreaHintTag() const = 0;
    virtual void SetAreaHintTag(int tag) = 0;
    // Keeps the window out of the screenshot, and puts it back where it was. Putting back
    // a window that was not taken away changes nothing.
    virtual void MoveOutOfTheWay() = 0;
    virtual void PutBack() = 0;
};

// The upload side: the label of the next log row, the pending list and its pump.
class CaptureUploads {
public:
    virtual ~CaptureUploads() = default;
    // LastFileName: what the next upload-log row shows until an upload replaces it.
    virtual void SetLastFileName(const std::string& label) = 0;
    // Appends a picture to the pending list.
    virtual void AddFileToList(const std::string& path) = 0;
    // An upload is running (the pump takes nothing meanwhile and restarts itself after it).
    virtual bool Uploading() const = 0;
    virtual void StartPump() = 0;
};

// The one-shot capture timer: `delay` after Enable (250 ms for the program's own requests)
// it ticks once, unless disabled before. Enabling an enabled timer changes nothing.
class CaptureTimer {
public:
    virtual ~CaptureTimer() = default;
    virtual void Enable(std::chrono::milliseconds delay) = 0;
    virtual void Disable() = 0;
};

}  // namespace quill
