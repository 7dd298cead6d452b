#pragma once

#include <QTimer>
#include <functional>
#include <string>

#include "capture/area_capture.h"
#include "capture/capture_flow.h"
#include "capture/capture_settings.h"
#include "capture/capture_tail.h"
#include "capture/clipboard_capture.h"
#include "capture/gui/crop_wizard_fs.h"
#include "capture/store_capture.h"
#include "imaging/capture_naming.h"
#include "platform/locale.h"
#include "platform/pointer_events.h"

namespace quill {

// The capture timer: 250 ms, one shot, on the Qt event loop.
class QtCaptureTimer : public CaptureTimer {
public:
    explicit QtCaptureTimer(std::function<void()> tick);
    void Enable() override;
    void Disable() override;

private:
    QTimer timer_;
};

// Capture wired together: the requests and the capture timer, the area capture with its
// cropping wizard, the clipboard capture, the naming of capture files (one counter for the
// run) and the common tail.
class CaptureStack {
public:
    struct Ports {
        Prompts& prompts;
        Clipboard& clipboard;
        Waiter& waiter;
        const Locale& locale;
        ScreenGrabber& grabber;
        const PointerEvents* pointer;  // exact pointer positions; null where unknown
    };
    struct Collaborators {
        CaptureWindow& window;
        CaptureUploads& uploads;
        PicturePreview& preview;
        SizeOptimizer& processor;
        std::string appDataFolder;                  // ends in "/"
        std::function<CaptureSettings()> settings;  // read at every capture
    };

    CaptureStack(const Ports& ports, const Collaborators& with);

    CaptureFlow& Flow() { return flow_; }

private:
    QtCropWizard wizard_;
    CaptureNamer namer_;
    CaptureStore store_;
    CaptureTail tail_;
    AreaCapture area_;
    ClipboardCapture clipboard_;
    QtCaptureTimer timer_;
    CaptureFlow flow_;
};

}  // namespace quill
