/*
 * Turns portal screenshots into screen pixels. TakePortalPicture takes, decodes and deletes one
 * picture, and the grabber and chosen-screenshot classes cut the result into BGRX pixels held in
 * their own buffer.
 */
#include "platform/portal/portal_screen_grabber.h"

#include <filesystem>

namespace quill {

Bitmap TakePortalPicture(PortalScreenshot& portal, bool interactive, const PictureDecoder& decode) {
    const PortalShot shot = portal.Take(interactive);
    if (shot.status != PortalShot::Status::Taken) {
        throw CaptureError(PortalShotMessage(shot));
    }
    // Destroyed after decode returns or throws, so the file is removed either way; a removal error
    // is ignored.
    struct RemoveFile {
        const std::string& path;
        ~RemoveFile() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } remove{shot.path};
    try {
        return decode(shot.path);
    } catch (const std::exception& e) {
        throw CaptureError(std::string("the screenshot portal's picture could not be read: ") +
                           e.what());
    }
}

PortalScreenGrabber::PortalScreenGrabber(PortalScreenshot& portal,
                                         std::function<std::vector<LogicalOutput>()> outputs,
                                         PictureDecoder decode)
    : portal_(portal), outputs_(std::move(outputs)), decode_(std::move(decode)) {}

std::vector<Monitor> PortalScreenGrabber::Monitors() {
    return PictureMonitors(outputs_());
}

ScreenPixels PortalScreenGrabber::Grab(const Rect& rect) {
    // The monitors are in picture pixels with the layout's corner at the origin, so Right and
    // Bottom give the picture size expected at the largest scale.
    const Rect layout = MonitorBounds(Monitors());
    const Bitmap picture = TakePortalPicture(portal_, false, decode_);
    return CutToBgrx(
        picture,
        ScaleToPicture(rect, layout.Right(), layout.Bottom(), picture.width, picture.height),
        buffer_);
}

ScreenPixels PortalChosenScreenshot::TakeChosen() {
    // Interactive: the user's choice in the dialog is the whole picture, so all of it is copied.
    const Bitmap picture = TakePortalPicture(portal_, true, decode_);
    return CutToBgrx(picture, {0, 0, picture.width, picture.height}, buffer_);
}

}  // namespace quill
