#pragma once

#include <QRect>

#include "support/geometry.h"

namespace quill {

// The same rectangle in Qt's type and in ours (both keep the top-left corner and the size).
inline QRect ToQRect(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}
inline Rect ToRect(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace quill
