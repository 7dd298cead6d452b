#include "platform/qt/window_resizer.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QRegion>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace quill {

namespace {

// About a millisecond of first writes on a slow machine.
constexpr qsizetype kSliceBytes = 256 * 1024;

// The back buffer as an image of `size`, or null when the platform paints otherwise.
QImage* BufferOf(QBackingStore& store, QSize size) {
    QPaintDevice* device = store.paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    return image->size() == size && !image->isNull() ? image : nullptr;
}

}  // namespace

WindowResizer::WindowResizer(QWidget& window) : QObject(&window), window_(window) {
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, [this] { PrepareSlice(); });
}

void WindowResizer::Resize(QSize size) {
    window_.setFixedSize(size);
    QBackingStore* store = window_.isVisible() ? window_.backingStore() : nullptr;
    if (store == nullptr || QGuiApplication::platformName() != QLatin1String("xcb") ||
        window_.size() != size) {
        Finish();
        return;
    }
    if (!heldUpdates_) {
        if (!window_.updatesEnabled()) {
            return;  // someone else holds the painting; it repaints all when it lets go
        }
        window_.setUpdatesEnabled(false);
        heldUpdates_ = true;
    }
    // The new buffer now rather than in the next paint.
    store->resize(size);
    size_ = size;
    nextRow_ = 0;
    slices_.start();
}

void WindowResizer::PrepareSlice() {
    QBackingStore* store = window_.backingStore();
    QImage* image = store != nullptr ? BufferOf(*store, size_) : nullptr;
    if (image == nullptr || nextRow_ >= image->height()) {
        Finish();
        return;
    }
    const qsizetype stride = image->bytesPerLine();
    const int rows = static_cast<int>(std::max<qsizetype>(1, kSliceBytes / stride));
    const int end = std::min(image->height(), nextRow_ + rows);
    store->beginPaint(QRegion(0, nextRow_, image->width(), end - nextRow_));
    // Whatever is written is painted over once the window is painted.
    std::memset(image->scanLine(nextRow_), 0, static_cast<size_t>(stride) * (end - nextRow_));
    store->endPaint();
    nextRow_ = end;
    if (nextRow_ >= image->height()) {
        Finish();
    }
}

void WindowResizer::Finish() {
    slices_.stop();
    if (heldUpdates_) {
        heldUpdates_ = false;
        window_.setUpdatesEnabled(true);
        // At once: the window is marked dirty all over already, and Qt sends no new paint
        // request for a region already dirty.
        window_.repaint();
    }
}

}  // namespace quill
