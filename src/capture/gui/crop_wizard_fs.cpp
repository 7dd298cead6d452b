/*
 * Shows the cropping wizard as a frameless topmost window, either full screen on one output or
 * placed over the grab. It runs a local event loop until the user drags out a rectangle or
 * cancels. TCropWizardFS holds the picture, the CropSelection and the outcome, and its inner
 * CropImage paints them in device pixels and passes mouse events back to Press, Move and Release.
 * Finish stores the outcome and quits the loop, then Exec returns it; QtCropWizard creates the
 * window on first use and reuses it.
 */
#include "capture/gui/crop_wizard_fs.h"

#include "capture/gui/keyboard_grab.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "capture/gui/screen_place.h"
#include "capture/lighten.h"
#include "platform/portal_picture.h"
#include "platform/qt/qt_outputs.h"

namespace quill {

namespace {

constexpr int kLightenAmount = 150;
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);  // the form's colour, seen only past the picture

// Device pixels covering a rectangle of logical pixels, and back.
QRect ToDevice(const QRect& r, qreal dpr) {
    // Left and top round down and right and bottom round up, so every partly covered device pixel
    // is included; the -1 turns the exclusive end into QRect's inclusive corner.
    const int left = static_cast<int>(std::floor(r.x() * dpr));
    const int top = static_cast<int>(std::floor(r.y() * dpr));
    return QRect(QPoint(left, top),
                 QPoint(static_cast<int>(std::ceil((r.x() + r.width()) * dpr)) - 1,
                        static_cast<int>(std::ceil((r.y() + r.height()) * dpr)) - 1));
}

QRect ToLogical(const QRect& r, qreal dpr) {
    const int left = static_cast<int>(std::floor(r.x() / dpr));
    const int top = static_cast<int>(std::floor(r.y() / dpr));
    return QRect(QPoint(left, top),
                 QPoint(static_cast<int>(std::ceil((r.x() + r.width()) / dpr)),
                        static_cast<int>(std::ceil((r.y() + r.height()) / dpr))));
}

QRect ToQRect(const ScreenRect& r) {
    return {r.x, r.y, r.width, r.height};
}

}  // namespace

// Image1: the lightened picture with the selection, drawn in device pixels.
class CropImage : public QWidget {
public:
    explicit CropImage(TCropWizardFS& wizard) : QWidget(&wizard), wizard_(wizard) {
        setObjectName(QStringLiteral("Image1"));
        setCursor(Qt::CrossCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
    }

    // What the drag draws over the picture, in device pixels: the inverted selection and the
    // size text's box. Empty when no drag is under way.
    struct Marks {
        QRect selection;
        QRect text;
        QString sizeText;
    };

    Marks CurrentMarks() const {
        const CropSelection& s = wizard_.selection_;
        if (s.mode() != CropSelection::Mode::Dragging) {
            return {};
        }
        Marks marks;
        // Picture pixels are used directly as device pixels here, one to one, so the selection and
        // text box come straight from the CropSelection.
        marks.selection = ToQRect(s.Selection()) & PictureRect();
        marks.sizeText = QString::fromStdString(s.SizeText());
        const QFontMetrics metrics(TextFont());
        const PicturePoint at = s.SizeTextOrigin();
        marks.text =
            QRect(at.x, at.y, metrics.horizontalAdvance(marks.sizeText) + 2, metrics.height());
        return marks;
    }

    // Repaints only what changed between `before` and now.
    void MarksChanged(const Marks& before) {
        const Marks now = CurrentMarks();
        // XOR keeps only pixels whose inversion flips; both text boxes are added so old text is
        // erased and new text drawn.
        const QRegion changed = (QRegion(before.selection) ^ QRegion(now.selection)) +
                                QRegion(before.text) + QRegion(now.text);
        const qreal dpr = devicePixelRatioF();
        QRegion logical;
        for (const QRect& r : changed) {
            logical += ToLogical(r, dpr);
        }
        update(logical);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const qreal dpr = devicePixelRatioF();
        QPainter painter(this);
        // Scaling by 1/dpr makes painter coordinates device pixels, so picture pixels land one to
        // one on the window.
        painter.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        const Marks marks = CurrentMarks();
        for (const QRect& logical : event->region()) {
            const QRect r = ToDevice(logical, dpr);
            // Only rectangles reaching past the picture get the background colour; the opaque
            // widget paints no background of its own.
            if (!PictureRect().contains(r)) {
                painter.fillRect(r, kSkyBlue);
            }
            PaintPicture(painter, r & PictureRect(), marks.selection);
        }
        if (!marks.text.isEmpty()) {
            painter.setClipRegion(QRegion(ToDevice(event->rect(), dpr)));
            painter.fillRect(marks.text, Qt::white);
            painter.setFont(TextFont());
            painter.setPen(Qt::black);
            painter.drawText(marks.text.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                             marks.sizeText);
        }
    }

    void mousePressEvent(QMouseEvent* event) override { wizard_.Press(event); }
    void mouseMoveEvent(QMouseEvent* event) override { wizard_.Move(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { wizard_.Release(event); }

private:
    QRect PictureRect() const { return {0, 0, wizard_.picture_.width, wizard_.picture_.height}; }

    // The lightened picture in `r`, inverted where it meets `selection`, a band of rows at a
    // time through one small buffer.
    void PaintPicture(QPainter& painter, const QRect& r, const QRect& selection) {
        if (r.isEmpty()) {
            return;
        }
        // Rows per band keep the buffer near kBandBytes at 4 bytes a pixel, never below one row.
        // Example: a 1000-pixel strip gives 1048576 / 4000 = 262 rows.
        const int bandRows = std::max(1, kBandBytes / (r.width() * 4));
        if (band_.width() < r.width() || band_.height() < bandRows) {
            band_ = QImage(std::max(band_.width(), r.width()), std::max(band_.height(), bandRows),
                           QImage::Format_RGB32);
        }
        const ScreenPixels& p = wizard_.picture_;
        for (int top = r.top(); top <= r.bottom(); top += bandRows) {
            const int rows = std::min(bandRows, r.bottom() + 1 - top);
            const auto stride = static_cast<size_t>(band_.bytesPerLine());
            LightenBgrx(p.Row(top) + static_cast<size_t>(r.left()) * 4, p.stride, r.width(), rows,
                        band_.bits(), stride, kLightenAmount);
            const QRect inverted = selection & QRect(r.left(), top, r.width(), rows);
            for (int y = inverted.top(); y <= inverted.bottom(); ++y) {
                auto* row = reinterpret_cast<uint32_t*>(band_.bits() + (y - top) * stride);
                for (int x = inverted.left(); x <= inverted.right(); ++x) {
                    row[x - r.left()] ^= 0x00ffffffu;
                }
            }
            painter.drawImage(QPoint(r.left(), top), band_, QRect(0, 0, r.width(), rows));
        }
    }

    // The window's font at its size in device pixels (the painter works in device pixels).
    QFont TextFont() const {
        QFont f = font();
        f.setPixelSize(std::max(
            1, static_cast<int>(std::lround(QFontInfo(font()).pixelSize() * devicePixelRatioF()))));
        return f;
    }

    static constexpr int kBandBytes = 1 << 20;

    TCropWizardFS& wizard_;
    QImage band_;  // lightened rows on their way to the window
};

TCropWizardFS::TCropWizardFS(const PointerEvents* pointer, bool fullScreen, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      pointer_(pointer),
      fullScreen_(fullScreen) {
    setObjectName(QStringLiteral("TCropWizardFS"));
    setWindowTitle(QStringLiteral("Cropping Wizard"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Strong focus lets the window receive the Escape key that cancels.
    setFocusPolicy(Qt::StrongFocus);
    // Both children are parented to this window. Label2 stays hidden and only carries the size
    // text that SizeText returns.
    image1_ = new CropImage(*this);
    label2_ = new QLabel(this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->hide();
}

TCropWizardFS::~TCropWizardFS() = default;

QString TCropWizardFS::SizeText() const {
    return label2_->text();
}

void TCropWizardFS::PlaceOver(const ScreenRect& where) {
    const ScreenPlace place = PlaceOf(where);
    if (place.screen != nullptr) {
        setScreen(place.screen);
    }
    setGeometry(place.rect);
}

// The grab is in the pixels of the portal's picture, which lays the outputs out at the
// largest scale; the output whose part of the picture holds the grab's corner shows it.
void TCropWizardFS::ShowOnOutputOf(const ScreenRect& where) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Monitors are matched to Qt screens by index, so the i-th rectangle of the portal's picture
    // is taken as screens[i]; the loop stops at the shorter list.
    const std::vector<Monitor> monitors = PictureMonitors(QtLogicalOutputs());
    for (size_t i = 0; i < monitors.size() && i < static_cast<size_t>(screens.size()); ++i) {
        const ScreenRect& m = monitors[i].rect;
        // The test uses <, so a corner exactly at Right() or Bottom() does not count as inside
        // this output.
        if (where.x >= m.x && where.x < m.Right() && where.y >= m.y && where.y < m.Bottom()) {
            // The geometry too: a window left elsewhere goes full screen where it is.
            QScreen* screen = screens[static_cast<qsizetype>(i)];
            setScreen(screen);
            setGeometry(screen->geometry());
            break;
        }
    }
    // When no output holds the corner, the window goes full screen wherever it already is.
    showFullScreen();
}

void TCropWizardFS::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    image1_->setGeometry(rect());
}

void TCropWizardFS::ShowOverGrab(const ScreenPixels& picture, const ScreenRect& where) {
    // A fresh CropSelection sized to the picture is armed before the window shows, so the first
    // press anchors a drag. The previous outcome and size text are cleared.
    picture_ = picture;
    where_ = where;
    selection_ = CropSelection(picture.width, picture.height);
    selection_.Arm();
    outcome_.reset();
    label2_->clear();
    setWindowTitle(QStringLiteral("Cropped Capture"));
    if (fullScreen_) {
        ShowOnOutputOf(where_);
    } else {
        PlaceOver(where_);
        show();
    }
    image1_->update();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

std::optional<ScreenRect> TCropWizardFS::Exec(const ScreenPixels& picture,
                                              const ScreenRect& where) {
    ShowOverGrab(picture, where);
    {
        // The grab object lives only for this block and is destroyed before hide().
        const KeyboardGrab keyboard(*this);
        QEventLoop loop;
        // loop_ lets Finish quit this loop; it is cleared before the loop object goes out of
        // scope.
        loop_ = &loop;
        // If the window is not visible, because it never showed or has already finished, the loop
        // is skipped so Exec does not wait on it.
        if (isVisible()) {
            loop.exec();
        }
        loop_ = nullptr;
    }
    hide();
    picture_ = {};
    return outcome_;
}

PicturePoint TCropWizardFS::PictureAt(QMouseEvent* event, PointerEventKind kind) const {
    if (pointer_ != nullptr) {
        // When the session's pointer source knows the event's screen position, it is made relative
        // to the grab's corner, giving picture pixels independent of the window's placement.
        if (const std::optional<ScreenPoint> at = pointer_->PositionOf(kind, event->timestamp())) {
            return {at->x - where_.x, at->y - where_.y};
        }
    }
    const qreal dpr = image1_->devicePixelRatioF();
    // Otherwise the logical position times the device ratio gives device pixels, which equal
    // picture pixels here. Example: 100.4 at dpr 1.25 gives 125.5, floored to 125.
    const QPointF p = event->position() * dpr;
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

void TCropWizardFS::Press(QMouseEvent* event) {
    // The marks are read before the selection changes, so MarksChanged can repaint only the
    // difference.
    const CropImage::Marks before = image1_->CurrentMarks();
    selection_.Press(PictureAt(event, PointerEventKind::Press));
    image1_->MarksChanged(before);
}

void TCropWizardFS::Move(QMouseEvent* event) {
    if (selection_.mode() != CropSelection::Mode::Dragging) {
        return;
    }
    const CropImage::Marks before = image1_->CurrentMarks();
    // Move reports whether the clamped pointer changed, so motion past the edge that clamps to the
    // same point repaints nothing.
    if (selection_.Move(PictureAt(event, PointerEventKind::Move))) {
        label2_->setText(QString::fromStdString(selection_.SizeText()));
        image1_->MarksChanged(before);
    }
}

void TCropWizardFS::Release(QMouseEvent* event) {
    // A release when not dragging yields an unfinished outcome, which Finish ignores, so the
    // wizard stays open.
    Finish(selection_.Release(PictureAt(event, PointerEventKind::Release)));
}

void TCropWizardFS::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Finish(selection_.Escape());
        return;
    }
    QWidget::keyPressEvent(event);
}

// Closed by other means (the window manager): nothing is chosen.
void TCropWizardFS::closeEvent(QCloseEvent* event) {
    event->accept();
    // Escape's outcome is finished with no crop, so closing the window cancels and quits the loop.
    Finish(selection_.Escape());
}

void TCropWizardFS::Finish(const CropOutcome& outcome) {
    if (!outcome.finished) {
        return;
    }
    outcome_ = outcome.crop;
    hide();
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

QtCropWizard::QtCropWizard(const PointerEvents* pointer, bool fullScreen)
    : pointer_(pointer), fullScreen_(fullScreen) {}

QtCropWizard::~QtCropWizard() = default;

std::optional<ScreenRect> QtCropWizard::SelectArea(const ScreenPixels& picture,
                                                   const ScreenRect& where) {
    if (!wizard_) {
        // Created on first use and kept, so later selections reuse the same window and its band
        // buffer.
        wizard_ = std::make_unique<TCropWizardFS>(pointer_, fullScreen_);
    }
    return wizard_->Exec(picture, where);
}

}  // namespace quill
