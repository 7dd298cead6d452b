/*
 * Gives the user's text for each Lack: only the two missing portals have words; every other lack
 * gives the empty string.
 */
#include "capture/session_capabilities.h"

namespace quill {

const char* LackText(Lack lack) {
    switch (lack) {
        case Lack::ScreenshotPortal:
            return "This desktop offers no screenshot portal (org.freedesktop.portal.Screenshot), "
                   "so no window can be captured: install xdg-desktop-portal and the backend for "
                   "your desktop.";
        case Lack::GlobalShortcutsPortal:
            return "This desktop lets no program take F11 for itself. To capture the active "
                   "window with a key, bind the command \"quill-uploader --capture active\" to it "
                   "in the desktop's keyboard settings.";
        // These lacks say nothing beyond the disabled command; listing them keeps the switch
        // complete over the enumeration.
        case Lack::None:
        case Lack::OwnXConnection:
        case Lack::Composite:
        case Lack::OtherWindowsHidden:
            break;
    }
    return "";
}

}  // namespace quill
