/*
 * Runs the area-cropping overlay. Exec calls ShowOverGrab, which either places the wizard over the
 * grabbed rectangle or, full screen, covers each output the grab reaches; it then spins a local
 * event loop under a keyboard grab until Finish quits it. Mouse events from each CropImage view
 * come back through Press, Move and Release, which turn them into picture pixels with PictureAt
 * and feed CropSelection, while MarksChanged tells every view what changed. Escape, a close of any
 * wizard window, or a finishing release ends in Finish, which stores the crop and hides every
 * window. Exec then drops the extra output windows and resets the picture, so the same wizard can
 * be shown again for the next capture.
 */
#include "capture/gui/cropping_wizard.h"

#include "capture/gui/keyboard_grab.h"

#include "capture/gui/crop_image.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "capture/gui/screen_place.h"
#include "platform/portal_picture.h"
#include "platform/qt/qt_geometry.h"
#include "platform/qt/qt_outputs.h"

namespace quill {

namespace {

// A window of the wizard over another output: its view of the picture, and Escape or a
// close ending the wizard as on the wizard's own window.
class CropOutputWindow : public QWidget {
public:
    // `cancel` runs on Escape and on a close; the view reports its mouse events to `wizard`, so a
    // drag started here changes the one shared selection.
    CropOutputWindow(CroppingWizard& wizard, std::function<void()> cancel)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          view_(new CropImage(wizard, this)),
          cancel_(std::move(cancel)) {
        setObjectName(QStringLiteral("CropOutputWindow"));
        setWindowTitle(QStringLiteral("Cropped Capture"));
        // The view is kept covering the whole window (see resizeEvent), so Qt is told not to erase
        // the background before each paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
    }

    CropImage* view() const { return view_; }

protected:
    // showFullScreen gives the window its output's size only later, so the view follows each
    // resize to keep filling it.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        view_->setGeometry(rect());
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            cancel_();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        cancel_();
    }

private:
    CropImage* view_;
    std::function<void()> cancel_;
};

}  // namespace

// QtCropWizard makes one of these and shows it again for each capture; the main CropImage always
// stays views_[0], which Exec relies on when it cuts views_ back to one entry.
CroppingWizard::CroppingWizard(const PointerEvents* pointer, bool fullScreen, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      pointer_(pointer),
      fullScreen_(fullScreen) {
    setObjectName(QStringLiteral("TCropWizardFS"));
    setWindowTitle(QStringLiteral("Cropping Wizard"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    mainView_ = new CropImage(*this, this);
    views_ = {mainView_};
    // The label stays hidden; it only holds the drag's size text for SizeText.
    sizeLabel_ = new QLabel(this);
    sizeLabel_->setObjectName(QStringLiteral("Label2"));
    sizeLabel_->hide();
}

CroppingWizard::~CroppingWizard() = default;

QString CroppingWizard::SizeText() const {
    return sizeLabel_->text();
}

// PlaceOf turns the native-pixel rectangle into Qt coordinates on the screen holding its corner;
// the screen is set before the geometry so the rectangle is taken on the screen it was computed
// for.
void CroppingWizard::PlaceOver(const Rect& where) {
    const ScreenPlace place = PlaceOf(where);
    if (place.screen != nullptr) {
        setScreen(place.screen);
    }
    setGeometry(place.rect);
}

void CroppingWizard::ShowOnScreen(QWidget& window, QScreen* screen) {
    // The geometry too: a window left elsewhere goes full screen where it is.
    window.setScreen(screen);
    window.setGeometry(screen->geometry());
    window.showFullScreen();
}

// The grab is in the pixels of the portal's picture, which lays the outputs out at the
// largest scale. Each output the grab reaches gets a window showing its part, from its
// corner on, at the picture's pixels per device pixel of that output.
void CroppingWizard::ShowOnOutputs(const Rect& where) {
    // Monitors and screens are paired by index, and the loop stops at the shorter of the two
    // lists.
    const QList<QScreen*> screens = QGuiApplication::screens();
    const std::vector<Monitor> monitors = PictureMonitors(QtLogicalOutputs());
    const QRect grab = ToQRect(where);
    bool shown = false;
    for (size_t i = 0; i < monitors.size() && i < static_cast<size_t>(screens.size()); ++i) {
        const Rect& m = monitors[i].rect;
        const QRect part = ToQRect(m);
        QScreen* screen = screens[static_cast<qsizetype>(i)];
        // Example: a monitor 3840 picture pixels wide on a screen of 1920 logical pixels gives
        // ratio 2.0 at scale 1 and ratio 1.0 at scale 2.
        const double deviceWidth = screen->geometry().width() * screen->devicePixelRatio();
        // The output's corner relative to the grab, in picture pixels; negative when the output
        // starts left of or above the grab.
        const QPointF origin(m.x - where.x, m.y - where.y);
        const double ratio = deviceWidth > 0 ? m.width / deviceWidth : 1.0;
        // Only the output holding the grab's top-left corner gets the wizard's own window; outputs
        // that merely overlap the grab get a CropOutputWindow, and outputs the grab misses get
        // nothing.
        if (part.contains(grab.topLeft())) {
            mainView_->SetView(origin, ratio);
            ShowOnScreen(*this, screen);
            shown = true;
        } else if (part.intersects(grab)) {
            auto window =
                std::make_unique<CropOutputWindow>(*this, [this] { Finish(selection_.Escape()); });
            window->view()->SetView(origin, ratio);
            views_.push_back(window->view());
            ShowOnScreen(*window, screen);
            outputWindows_.push_back(std::move(window));
        }
    }
    // When no paired output held the corner, the main window still goes full screen where it is,
    // so Exec has a visible window to wait on.
    if (!shown) {
        showFullScreen();
    }
}

std::vector<QWidget*> CroppingWizard::OutputWindows() const {
    std::vector<QWidget*> windows;
    for (const auto& window : outputWindows_) {
        windows.push_back(window.get());
    }
    return windows;
}

void CroppingWizard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    mainView_->setGeometry(rect());
}

void CroppingWizard::ShowOverGrab(const ScreenPixels& picture, const Rect& where) {
    picture_ = picture;
    where_ = where;
    // A fresh selection sized to this picture, armed, with the last outcome and size text cleared,
    // so nothing of the previous capture carries over.
    selection_ = CropSelection(picture.width, picture.height);
    selection_.Arm();
    outcome_.reset();
    sizeLabel_->clear();
    setWindowTitle(QStringLiteral("Cropped Capture"));
    if (fullScreen_) {
        ShowOnOutputs(where_);
    } else {
        // Windowed, the picture is drawn 1:1 from its top-left corner.
        mainView_->SetView({0, 0}, 1.0);
        PlaceOver(where_);
        show();
    }
    // Windows shown again would otherwise keep the previous capture's content until their next
    // paint.
    for (CropImage* view : views_) {
        view->update();
    }
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

std::optional<Rect> CroppingWizard::Exec(const ScreenPixels& picture, const Rect& where) {
    ShowOverGrab(picture, where);
    {
        // The grab and the loop live only in this block, so the grab is released before the
        // windows are hidden.
        const KeyboardGrab keyboard(*this);
        QEventLoop loop;
        loop_ = &loop;
        // A window that did not become visible could receive no input to end the loop, so the wait
        // is skipped and the outcome stays empty.
        if (isVisible()) {
            loop.exec();
        }
        loop_ = nullptr;
    }
    hide();
    // Back to the main view only; clearing outputWindows_ destroys the extra windows and their
    // views. outcome_ survives until the next ShowOverGrab.
    views_.resize(1);
    outputWindows_.clear();
    picture_ = {};
    return outcome_;
}

// A view maps its window linearly onto the picture; past the window's edge (a drag that
// went on over another output) the same mapping holds, as the picture has as many pixels
// per logical pixel on every output.
Point CroppingWizard::PictureAt(const CropImage& view, QMouseEvent* event,
                                PointerEventKind kind) const {
    // Exact positions are native desktop pixels; subtracting the grab's corner makes them picture
    // pixels.
    if (pointer_ != nullptr) {
        if (const std::optional<Point> at = pointer_->PositionOf(kind, event->timestamp())) {
            return {at->x - where_.x, at->y - where_.y};
        }
    }
    // Fallback: logical position times device pixel ratio times the view's ratio, plus its origin.
    // Example: (100.5, 40) at ratio 2 and view ratio 1 from origin (0, 0) gives (201, 80); floor
    // also rounds negatives down, so a point just left of the grab gives -1, not 0.
    const QPointF p = view.origin() + event->position() * view.devicePixelRatioF() * view.ratio();
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

void CroppingWizard::MarksChanged(const std::function<void()>& change) {
    // The marks are read from the main view before `change` runs and handed to every view
    // afterwards, so all windows learn of the same change.
    const CropImage::Marks before = mainView_->CurrentMarks();
    change();
    for (CropImage* view : views_) {
        view->MarksChanged(before);
    }
}

void CroppingWizard::Press(CropImage& view, QMouseEvent* event) {
    MarksChanged([&] { selection_.Press(PictureAt(view, event, PointerEventKind::Press)); });
}

void CroppingWizard::Move(CropImage& view, QMouseEvent* event) {
    // Moves outside a drag are ignored, and the size text changes only when the selection reports
    // that the move changed it.
    if (selection_.mode() != CropSelection::Mode::Dragging) {
        return;
    }
    MarksChanged([&] {
        if (selection_.Move(PictureAt(view, event, PointerEventKind::Move))) {
            sizeLabel_->setText(QString::fromStdString(selection_.SizeText()));
        }
    });
}

void CroppingWizard::Release(CropImage& view, QMouseEvent* event) {
    // A release whose outcome is not finished leaves the wizard open (see Finish).
    Finish(selection_.Release(PictureAt(view, event, PointerEventKind::Release)));
}

void CroppingWizard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Finish(selection_.Escape());
        return;
    }
    QWidget::keyPressEvent(event);
}

// Closed by other means (the window manager): nothing is chosen.
void CroppingWizard::closeEvent(QCloseEvent* event) {
    event->accept();
    Finish(selection_.Escape());
}

void CroppingWizard::Finish(const CropOutcome& outcome) {
    // Unfinished outcomes are ignored. loop_ is null outside Exec, and then Finish only hides the
    // windows.
    if (!outcome.finished) {
        return;
    }
    outcome_ = outcome.crop;
    hide();
    for (const auto& window : outputWindows_) {
        window->hide();
    }
    if (loop_ != nullptr) {
        loop_->quit();
    }
}

QtCropWizard::QtCropWizard(const PointerEvents& pointer, bool fullScreen)
    : pointer_(pointer), fullScreen_(fullScreen) {}

QtCropWizard::~QtCropWizard() = default;

std::optional<Rect> QtCropWizard::SelectArea(const ScreenPixels& picture, const Rect& where) {
    // Made at the first capture and reused afterwards; the wizard receives the address of the
    // reference member, so its pointer is never null.
    if (!wizard_) {
        wizard_ = std::make_unique<CroppingWizard>(&pointer_, fullScreen_);
    }
    return wizard_->Exec(picture, where);
}

}  // namespace quill
