/*
 * Shows a full-window grid for choosing a window to capture. Start lays the cells out through the
 * WindowPicker, registers live thumbnails (a half-resolution desktop background and one per cell)
 * and fetches icons for minimised windows. Pick shows the window and waits in a local event loop
 * under a keyboard grab. Thumbnail updates repaint the background or the affected cell, and
 * pointer moves repaint the cells the picker names. Mouse releases and an Escape release go
 * through the picker to Finish, which quits the loop once the outcome is no longer Open; Pick then
 * ends the thumbnail session and returns the chosen window or nothing.
 */
#include "capture/gui/window_picker_window.h"

#include "capture/gui/keyboard_grab.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWindow>

#include "platform/qt/qt_geometry.h"

namespace quill {

namespace {
// Opacities of the desktop behind the grid, of a cell, and of the cell under the pointer.
constexpr double kBackgroundOpacity = 50 / 255.0;
constexpr double kCellOpacity = 175 / 255.0;
constexpr double kLitOpacity = 1.0;
// Icons are requested from the window system at this size and drawn at this many logical pixels.
constexpr int kIconSize = 64;

// The first image only wraps the icon's buffer with its stride; copy() gives an image that owns
// its pixels and outlives `icon`.
QImage IconImage(const Bitmap& icon) {
    QImage image(icon.pixels.data(), icon.width, icon.height, static_cast<qsizetype>(icon.Stride()),
                 QImage::Format_RGBA8888);
    return image.copy();
}
}  // namespace

// `windows` and `thumbnails` are kept by reference and must outlive the window.
WindowPickerWindow::WindowPickerWindow(WindowSystem& windows, LiveThumbnails& thumbnails,
                                       QRect area, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picker_(windows),
      windows_(windows),
      thumbnails_(thumbnails),
      area_(area) {
    setObjectName(QStringLiteral("TDwmWindows"));
    setWindowTitle(QStringLiteral("Select a window"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
}

// The thumbnail session is ended here only if Start began it and Pick has not ended it already.
WindowPickerWindow::~WindowPickerWindow() {
    if (thumbsReady_) {
        thumbnails_.End();
    }
}

void WindowPickerWindow::Start() {
    setGeometry(area_);
    // The cells are laid out in the area's logical size, set as the geometry just before.
    picker_.Start(area_.width(), area_.height());
    thumbnails_.OnChanged([this](LiveThumbnails::Id id) { ThumbnailChanged(id); });
    thumbnails_.Begin();
    thumbsReady_ = true;
    const double ratio = devicePixelRatioF();
    // Truncates: 101 logical pixels at ratio 1.5 gives 151 device pixels.
    auto devicePixels = [ratio](int logical) { return static_cast<int>(logical * ratio); };
    // The background first: the desktop's root window gives the screen as it is before the
    // picker covers it. Drawn dim, it needs no more than half the resolution.
    background_ = thumbnails_.Add(picker_.Desktop(), devicePixels(area_.width()) / 2,
                                  devicePixels(area_.height()) / 2);
    thumbs_.clear();
    icons_.clear();
    // thumbs_ and icons_ are filled in cell order, so index i in either matches Cells()[i]; cells
    // that are not minimised get a null icon.
    for (const PickerCell& cell : picker_.Cells()) {
        const QRect picture = PictureArea(ToQRect(cell.rect));
        thumbs_.push_back(thumbnails_.Add(cell.window, devicePixels(picture.width()),
                                          devicePixels(picture.height())));
        QImage icon;
        if (cell.minimised) {
            if (const std::optional<Bitmap> bitmap = windows_.Icon(cell.window, kIconSize)) {
                icon = IconImage(*bitmap);
            }
        }
        icons_.push_back(icon);
    }
}

std::optional<WindowId> WindowPickerWindow::Pick() {
    outcome_ = {};
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    {
        const KeyboardGrab keyboard(*this);
        QEventLoop loop;
        loop_ = &loop;
        // The loop runs only if the outcome is still Open after showing; a Finish that came
        // earlier skips the wait.
        if (outcome_.kind == PickerOutcome::Kind::Open) {
            loop.exec();
        }
        loop_ = nullptr;
    }
    hide();
    // The flag is cleared so the destructor does not end the session a second time.
    if (thumbsReady_) {
        thumbnails_.End();
        thumbsReady_ = false;
    }
    if (outcome_.kind == PickerOutcome::Kind::Picked) {
        return outcome_.window;
    }
    return std::nullopt;
}

void WindowPickerWindow::Finish(const PickerOutcome& outcome) {
    // Open outcomes (a release that decides nothing) keep the picker waiting.
    if (outcome.kind == PickerOutcome::Kind::Open) {
        return;
    }
    outcome_ = outcome;
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

void WindowPickerWindow::ThumbnailChanged(LiveThumbnails::Id id) {
    // The background lies under every cell, so its change repaints the whole window; a cell's
    // thumbnail repaints only that cell.
    if (background_ && id == *background_) {
        update();
        return;
    }
    for (size_t i = 0; i < thumbs_.size(); ++i) {
        if (thumbs_[i] == id) {
            update(ToQRect(picker_.Cells()[i].rect));
        }
    }
}

QRect WindowPickerWindow::TitleArea(const QRect& cell) const {
    // Example: a font 16 pixels high gives a 24-pixel strip, so a cell from y 0 to 199 has its
    // title from y 176.
    const int strip = fontMetrics().height() + 8;
    return QRect(cell.left(), cell.bottom() + 1 - strip, cell.width(), strip);
}

QRect WindowPickerWindow::PictureArea(const QRect& cell) const {
    const QRect title = TitleArea(cell);
    // Inset 4 pixels on the left, top and right; in the example above the picture spans y 4 to
    // 175.
    return QRect(cell.left(), cell.top(), cell.width(), title.top() - cell.top())
        .adjusted(4, 4, -4, 0);
}

QImage WindowPickerWindow::Wrap(LiveThumbnails::Id id) const {
    const ThumbnailImage& picture = thumbnails_.Picture(id);
    if (picture.Empty()) {
        return {};
    }
    // Wraps the thumbnail's buffer without copying, 4 bytes per pixel; setting the ratio makes
    // deviceIndependentSize the logical size.
    QImage image(picture.bgrx.data(), picture.width, picture.height,
                 static_cast<qsizetype>(picture.width) * 4, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatioF());
    return image;
}

void WindowPickerWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    if (!thumbsReady_) {
        return;
    }
    if (background_) {
        const QImage desktop = Wrap(*background_);
        if (!desktop.isNull()) {
            // Only the part this paint needs: the picture is smaller than the window.
            const QRectF target = event->rect();
            // Example: desktop picture 960 wide, window 1920 wide gives sx 0.5, so a target from x
            // 100, 200 wide reads the source from x 50, 100 wide.
            const double sx = desktop.width() / static_cast<double>(width());
            const double sy = desktop.height() / static_cast<double>(height());
            const QRectF source(target.x() * sx, target.y() * sy, target.width() * sx,
                                target.height() * sy);
            painter.setOpacity(kBackgroundOpacity);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, desktop, source);
        }
    }
    for (size_t i = 0; i < picker_.Cells().size(); ++i) {
        // Only cells meeting the region being painted are drawn.
        if (event->region().intersects(ToQRect(picker_.Cells()[i].rect))) {
            PaintCell(painter, i);
        }
    }
}

void WindowPickerWindow::PaintCell(QPainter& painter, size_t index) {
    const PickerCell& cell = picker_.Cells()[index];
    const QRect box = ToQRect(cell.rect);
    const bool lit = picker_.Lit(index);
    const QRect pictureArea = PictureArea(box);
    painter.setOpacity(lit ? kLitOpacity : kCellOpacity);
    const QImage picture = Wrap(thumbs_[index]);
    if (!picture.isNull()) {
        const QSizeF size = picture.deviceIndependentSize();
        // Centred in the picture area at its logical size: an area 300 wide holding a 200-pixel
        // picture at ratio 2 puts it 100 pixels in.
        const QPointF at(pictureArea.left() + (pictureArea.width() - size.width()) / 2,
                         pictureArea.top() + (pictureArea.height() - size.height()) / 2);
        painter.drawImage(at, picture);
    } else if (cell.minimised) {
        QImage icon = icons_[index];
        if (icon.isNull()) {
            icon = style()
                       ->standardIcon(QStyle::SP_TitleBarMinButton)
                       .pixmap(kIconSize, kIconSize)
                       .toImage();
        }
        const QRect target(0, 0, kIconSize, kIconSize);
        painter.drawImage(target.translated(pictureArea.center() - target.center()), icon);
    }
    painter.setOpacity(lit ? kLitOpacity : kCellOpacity);
    const QRect titleArea = TitleArea(box).adjusted(6, 0, -6, 0);
    const QString title =
        cell.desktop ? QStringLiteral("Desktop") : QString::fromStdString(cell.title);
    painter.setPen(Qt::white);
    painter.drawText(titleArea, Qt::AlignCenter,
                     fontMetrics().elidedText(title, Qt::ElideRight, titleArea.width()));
    // The 2-pixel frame is inset by 1 so the pen stays inside the cell.
    if (lit) {
        painter.setOpacity(1.0);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(box).adjusted(1, 1, -1, -1));
    }
}

void WindowPickerWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!thumbsReady_) {
        return;
    }
    const QPoint at = event->position().toPoint();
    // Only the cells whose indexes PointerAt returns are repainted.
    for (size_t i : picker_.PointerAt(at.x(), at.y())) {
        update(ToQRect(picker_.Cells()[i].rect));
    }
}

void WindowPickerWindow::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Buttons other than left and right reach the picker as Other; the picker decides the outcome.
    WindowPicker::Button button = WindowPicker::Button::Other;
    if (event->button() == Qt::LeftButton) {
        button = WindowPicker::Button::Left;
    } else if (event->button() == Qt::RightButton) {
        button = WindowPicker::Button::Right;
    }
    Finish(picker_.ButtonReleased(button, at.x(), at.y()));
}

void WindowPickerWindow::keyReleaseEvent(QKeyEvent* event) {
    // Escape acts on release, not press; other keys go to QWidget.
    if (event->key() == Qt::Key_Escape) {
        Finish(WindowPicker::EscapeReleased());
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void WindowPickerWindow::closeEvent(QCloseEvent* event) {
    // A close counts as Escape before QWidget handles the event.
    Finish(WindowPicker::EscapeReleased());
    QWidget::closeEvent(event);
}

}  // namespace quill
