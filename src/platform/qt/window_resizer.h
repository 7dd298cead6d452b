#pragma once

#include <QObject>
#include <QSize>
#include <QTimer>

class QWidget;

namespace quill {

// Changes a shown top-level window's size without one long pause of the GUI thread.
//
// A window of a new size gets a new back buffer from the X server's shared memory, and the
// first write to each of its pages is slow (on a virtual machine several milliseconds for a
// wide window), all of it inside the first paint. Here the window's painting waits while the
// new buffer is written a slice per event-loop turn, so other events are served in between,
// and the window is painted once when all of it is in memory. A resize while slices remain
// starts over with the newest size. Elsewhere than on X11 (and before the window is shown)
// the size is simply set.
class WindowResizer : public QObject {
public:
    explicit WindowResizer(QWidget& window);

    // Fixes the window to `size`.
    void Resize(QSize size);

    // True while the window's painting waits for its new buffer.
    bool Preparing() const { return slices_.isActive(); }

private:
    void PrepareSlice();
    void Finish();

    QWidget& window_;
    QTimer slices_;
    QSize size_;
    int nextRow_ = 0;
    bool heldUpdates_ = false;
};

}  // namespace quill
