/*
 * On X11 only, creates the top-level window's native window and backing store at its hinted size,
 * opens a paint over the whole store to reach its image, and writes one byte per page on a worker
 * thread through the waiter. `alongside` runs on a further thread at the same time. When there is
 * no in-memory image, `alongside` still runs off the window's thread, with nothing to touch.
 */
#include "annotate/gui/window_buffer.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <thread>

namespace quill {

namespace {

constexpr qsizetype kPageBytes = 4096;

// Writes each page of a fresh window buffer once; nothing for a null image.
void TouchPages(uchar* bits, qsizetype bytes) {
    // One write per 4096 bytes: a 3840 by 2160 buffer at 4 bytes a pixel takes 8100 writes.
    for (qsizetype at = 0; at < bytes; at += kPageBytes) {
        bits[at] = 0;
    }
}

}  // namespace

void PrepareWindowBuffer(QWidget& window, Waiter& waiter, const std::function<void()>& alongside) {
    const auto run = [&](uchar* bits, qsizetype bytes) {
        waiter.RunOffThread([&] {
            // The jthread joins when this lambda's scope ends, so the run finishes only after both
            // the page writes and `alongside` are done.
            std::jthread other;
            if (alongside) {
                other = std::jthread([&] {
                    waiter.OnWorkerThread();
                    alongside();
                });
            }
            TouchPages(bits, bytes);
        });
    };
    QBackingStore* store = nullptr;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window.isWindow()) {
        window.resize(window.sizeHint());
        window.winId();  // the native window, and with it the buffer's owner
        store = window.backingStore();
    }
    if (store == nullptr) {
        if (alongside) {
            run(nullptr, 0);
        }
        return;
    }
    store->resize(window.size());
    const QRect whole(QPoint(0, 0), window.size());
    // beginPaint is what exposes the store's paint device; endPaint closes it on every path that
    // began one.
    store->beginPaint(whole);
    auto* image = dynamic_cast<QImage*>(store->paintDevice());
    if (image != nullptr && !image->isNull()) {
        run(image->bits(), image->sizeInBytes());
    } else if (alongside) {
        run(nullptr, 0);
    }
    store->endPaint();
}

}  // namespace quill
