#pragma once

#include <QWidget>
#include <functional>

#include "platform/waiter.h"

namespace quill {

// Makes a top-level window's buffer, before the window is first shown, at the size it will
// show with, and writes each of its pages once on a worker thread while the program runs. On
// X11 the buffer is otherwise made at the first paint, and the first write to each page of a
// fresh buffer costs the window's thread tens of milliseconds for a large window on some
// machines. Elsewhere, or when the buffer is not a picture in memory, it makes no buffer.
// `alongside`, if given, runs on a second worker thread meanwhile (on every platform), so that
// other work the first paint needs shares the wait.
void PrepareWindowBuffer(QWidget& window, Waiter& waiter,
                         const std::function<void()>& alongside = {});

}  // namespace quill
