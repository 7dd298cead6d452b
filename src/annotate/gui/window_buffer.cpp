#include "annotate/gui/window_buffer.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>

namespace quill {

namespace {
constexpr qsizetype kPageBytes = 4096;
}  // namespace

void PrepareWindowBuffer(QWidget& window, Waiter& waiter) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.isWindow()) {
        return;
    }
    window.resize(window.sizeHint());
    window.winId();  // the native window, and with it the buffer's owner
    QBackingStore* store = window.backingStore();
    if (store == nullptr) {
        return;
    }
    store->resize(window.size());
    const QRect whole(QPoint(0, 0), window.size());
    store->beginPaint(whole);
    auto* image = dynamic_cast<QImage*>(store->paintDevice());
    if (image != nullptr && !image->isNull()) {
        uchar* bits = image->bits();
        const qsizetype bytes = image->sizeInBytes();
        waiter.RunOffThread([bits, bytes] {
            for (qsizetype at = 0; at < bytes; at += kPageBytes) {
                bits[at] = 0;
            }
        });
    }
    store->endPaint();
}

}  // namespace quill
