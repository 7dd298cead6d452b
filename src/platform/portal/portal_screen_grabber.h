#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/chosen_screenshot.h"
#include "platform/portal/portal_screenshot.h"
#include "platform/portal_picture.h"
#include "platform/screen_grabber.h"
#include "support/bitmap.h"

namespace quill {

// Decodes a picture file the portal wrote (the program's own decoders). Throws on a file
// it cannot read.
using PictureDecoder = std::function<Bitmap(const std::string& path)>;

// Takes one picture through the portal, reads it and deletes the file, also when it cannot
// be read (some portals always write the same path). Throws CaptureError with the reason
// when no picture came.
Bitmap TakePortalPicture(PortalScreenshot& portal, bool interactive, const PictureDecoder& decode);

// The screen of a Wayland session, read through the screenshot portal without a dialog.
// Monitors are given in the portal picture's pixels.
class PortalScreenGrabber : public ScreenGrabber {
public:
    PortalScreenGrabber(PortalScreenshot& portal,
                        std::function<std::vector<LogicalOutput>()> outputs, PictureDecoder decode);

    std::vector<Monitor> Monitors() override;
    // One portal screenshot of the whole layout, cut to `rect` (scaled when the portal drew
    // the layout at another scale than the toolkit reports).
    ScreenPixels Grab(const Rect& rect) override;

private:
    PortalScreenshot& portal_;
    std::function<std::vector<LogicalOutput>()> outputs_;
    PictureDecoder decode_;
    std::vector<uint8_t> buffer_;
};

// The portal's interactive screenshot: the desktop's dialog lets the user pick a window.
class PortalChosenScreenshot : public ChosenScreenshot {
public:
    PortalChosenScreenshot(PortalScreenshot& portal, PictureDecoder decode)
        : portal_(portal), decode_(std::move(decode)) {}
    ScreenPixels TakeChosen() override;

private:
    PortalScreenshot& portal_;
    PictureDecoder decode_;
    std::vector<uint8_t> buffer_;
};

}  // namespace quill
