#pragma once

#include <functional>
#include <string>

#include "capture/capture_ports.h"
#include "capture/capture_request.h"
#include "capture/capture_settings.h"
#include "capture/capture_tail.h"
#include "capture/crop_wizard.h"
#include "imaging/capture_naming.h"
#include "platform/prompts.h"
#include "platform/screen_grabber.h"
#include "platform/waiter.h"

namespace quill {

// The area capture: freeze the screen, let the user drag a rectangle on it in the cropping
// wizard, and run the capture tail on that part of the unlightened picture.
class AreaCapture {
public:
    struct Deps {
        ScreenGrabber& grabber;
        CropWizard& wizard;
        CaptureWindow& window;
        Prompts& prompts;
        Waiter& waiter;
        CaptureNamer& namer;
        CaptureTail& tail;
        std::function<CaptureSettings()> settings;
    };

    explicit AreaCapture(Deps deps) : d_(std::move(deps)) {}

    // ProcessScreenCap, run by the capture timer while the main window is out of the way.
    // Grabs the virtual desktop (or only the primary monitor), shows the wizard (unless the
    // request names its region: then that part of the grab, as a drag over it would have
    // chosen), puts the main window back whatever the outcome, writes the crop as a raw
    // bitmap in the temporary folder (off the GUI thread) and runs the tail on it with what
    // the request says follows. Returns the processed file's path; empty when cancelled,
    // when the region lies outside the grab, or when the grab failed ("Capture Error: ...").
    // A request that arrives while a capture is still on screen is dropped: the grab buffer
    // belongs to the capture in progress.
    std::string ProcessScreenCap(const CaptureRequest& request = {});

private:
    std::string Crop(const ScreenPixels& picture, const Rect& crop);

    Deps d_;
    bool running_ = false;
};

}  // namespace quill
