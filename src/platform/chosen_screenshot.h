#pragma once

#include "platform/screen_grabber.h"

namespace quill {

// A picture the user chooses in the desktop's own dialog (a window, an area, a screen), for
// a desktop that lets no program list or read other windows.
class ChosenScreenshot {
public:
    virtual ~ChosenScreenshot() = default;
    // Shows the desktop's dialog and returns the chosen picture; the memory belongs to the
    // adapter until its next picture. Throws CaptureError when no picture came (cancelled,
    // refused, no answer).
    virtual ScreenPixels TakeChosen() = 0;
};

// For a desktop without such a dialog: no picture ever comes.
class NoChosenScreenshot : public ChosenScreenshot {
public:
    ScreenPixels TakeChosen() override {
        throw CaptureError("This desktop offers no dialog to choose a window.");
    }
};

}  // namespace quill
