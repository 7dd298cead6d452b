#pragma once

#include <QRect>

#include "platform/screen_grabber.h"

class QScreen;

namespace quill {

// Where a window covering a rectangle of native screen pixels goes in Qt's coordinates: Qt
// keeps each screen's top-left corner in native pixels and divides sizes by the scale
// factor, so the rectangle maps through the screen that holds its top-left corner.
struct ScreenPlace {
    QScreen* screen = nullptr;  // the screen holding the corner (the primary one if none)
    QRect rect;
};
ScreenPlace PlaceOf(const Rect& native);

}  // namespace quill
