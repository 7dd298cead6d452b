#include "platform/qt/qt_desktop.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <cstring>

#include "platform/thread_slice.h"
#include "support/web_address.h"

namespace quill {

QtShell::QtShell() : opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

void QtShell::OpenUrl(const std::string& url) {
    if (!IsWebAddress(url)) {
        return;
    }
    // Checked once more as Qt reads it, so what reaches the desktop is what was checked.
    const QUrl address(QString::fromStdString(url));
    const QString scheme = address.scheme();
    if (address.isValid() && !address.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        opener_(address);
    }
}

void QtShell::OpenFolder(const std::string& path) {
    opener_(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void QtClipboard::SetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string QtClipboard::Text() const {
    return QGuiApplication::clipboard()->text().toStdString();
}

bool QtClipboard::HasImage() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        return false;
    }
    if (data->hasImage()) {
        return true;
    }
    for (const QString& format : data->formats()) {
        if (format.startsWith(QLatin1String("image/"))) {
            return true;
        }
    }
    return false;
}

std::optional<Bitmap> QtClipboard::Image() const {
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) {
        return std::nullopt;
    }
    const bool alpha = image.hasAlphaChannel();
    const QImage rows =
        image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    Bitmap picture = MakeBitmap(rows.width(), rows.height(), alpha ? 4 : 3);
    for (int y = 0; y < rows.height(); ++y) {
        std::memcpy(picture.Row(y), rows.constScanLine(y), picture.Stride());
    }
    return picture;
}

void QtClipboard::SetImage(const Bitmap& picture) {
    const QImage view(picture.pixels.data(), picture.width, picture.height,
                      static_cast<qsizetype>(picture.Stride()),
                      picture.HasAlpha() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QGuiApplication::clipboard()->setImage(view.copy());
}

QtClipboard::QtClipboard() = default;
QtClipboard::~QtClipboard() = default;

void QtClipboard::OnChanged(std::function<void()> changed) {
    connections_ = std::make_unique<QObject>();
    if (changed) {
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, connections_.get(),
                         std::move(changed));
    }
}

QtWaiter::QtWaiter() {
    // The window's thread runs in short bursts and must run soon after it wakes: a short
    // slice gives it an early deadline, so the scheduler switches to it ahead of threads
    // that run long (ours and other programs').
    SetSliceOfThisThread(500'000);
}

void QtWaiter::OnWorkerThread() {
    // Both are per thread on Linux and inherited by the threads the work starts. The work
    // takes the usual slice back and nice 10, which still leaves it most of the processor
    // whenever the window's thread sleeps, which is nearly always.
    SetSliceOfThisThread(0);
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
}

bool QtWaiter::WaitFor(Bell& bell, std::chrono::milliseconds atMost) {
    QEventLoop loop;
    // The ring comes from another thread: it posts the quit to the loop's thread.
    bell.OnRing(
        [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    struct Unhook {
        Bell& bell;
        ~Unhook() { bell.OnRing(nullptr); }
    } unhook{bell};
    if (bell.TakeRing()) {
        return true;
    }
    QTimer::singleShot(atMost, &loop, &QEventLoop::quit);
    loop.exec();
    return bell.TakeRing();
}

}  // namespace quill
