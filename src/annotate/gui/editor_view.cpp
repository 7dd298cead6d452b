/*
 * Shows the session's picture zoomed and panned in a scroll area. Origin and zoom_ translate
 * between viewport logical pixels and picture pixels, so mouse, key and input-method events reach
 * the session in picture coordinates. Every zoom change goes through TakeZoom, which clamps it and
 * resizes the grips; SetZoom also starts a smoothed copy with RebuildScaled, resizes the scroll
 * bars and keeps an anchor pixel in place. Below 100% a worker thread builds the smoothed copy and
 * hands it back to the window's thread through a queued call to ScaledArrived; scaling_ keeps one
 * build running at a time. After each input the session's dirty rectangle is repainted and edited
 * is emitted.
 */
#include "annotate/gui/editor_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "annotate/gui/painter_canvas.h"
#include "annotate/gui/picture_image.h"
#include "imaging/resample.h"

namespace quill {

namespace {

// Zoom levels from 1/16 to 32 device pixels per picture pixel; NextStep walks them and TakeZoom
// clamps to the two ends.
constexpr std::array<double, 18> kZoomSteps = {
    1.0 / 16, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1.0,  1.5,
    2.0,      3.0,     4.0,     6.0,     8.0,     12.0,    16.0,    24.0, 32.0};
// Tolerance for comparing zooms, so a computed zoom such as fit still counts as equal to a step or
// to 1.0.
constexpr double kZoomEpsilon = 1e-6;
constexpr double kGripPixels = 8;  // a selection grip's side on the screen, logical pixels

// The zoom step after `from`, up or down; `from` itself at either end.
double NextStep(double from, bool up) {
    // The first step above `from`: from 1.0 this gives 1.5, from a fit zoom of 0.7 it gives 1.0,
    // and from 32 it stays at 32.
    if (up) {
        const auto* it = std::find_if(kZoomSteps.begin(), kZoomSteps.end(),
                                      [&](double step) { return step > from + kZoomEpsilon; });
        return it == kZoomSteps.end() ? from : *it;
    }
    // Searches from the top for the first step below `from`: from 1.0 this gives 2/3, from 0.7
    // also 2/3, and from 1/16 it stays.
    const auto it = std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(),
                                 [&](double step) { return step < from - kZoomEpsilon; });
    return it == kZoomSteps.rend() ? from : *it;
}

// A grip under the pointer decides the cursor first; with no grip the tool decides: arrow for
// Select, I-beam for Text, a cross for every other tool.
Qt::CursorShape CursorOf(Handle handle, ToolKind tool) {
    switch (handle) {
        case Handle::Move:
        case Handle::Start:
        case Handle::End:
            return Qt::SizeAllCursor;
        case Handle::TopLeft:
        case Handle::BottomRight:
            return Qt::SizeFDiagCursor;
        case Handle::TopRight:
        case Handle::BottomLeft:
            return Qt::SizeBDiagCursor;
        case Handle::Top:
        case Handle::Bottom:
            return Qt::SizeVerCursor;
        case Handle::Left:
        case Handle::Right:
            return Qt::SizeHorCursor;
        case Handle::None:
            break;
    }
    switch (tool) {
        case ToolKind::Select:
            return Qt::ArrowCursor;
        case ToolKind::Text:
            return Qt::IBeamCursor;
        default:
            return Qt::CrossCursor;
    }
}

// Maps Qt keys to the session's editing keys; any other key gives nullopt, and TypeKey then tries
// it as typed text.
std::optional<EditorKey> TextKey(int key) {
    switch (key) {
        case Qt::Key_Backspace:
            return EditorKey::Backspace;
        case Qt::Key_Delete:
            return EditorKey::Delete;
        case Qt::Key_Left:
            return EditorKey::Left;
        case Qt::Key_Right:
            return EditorKey::Right;
        case Qt::Key_Home:
            return EditorKey::Home;
        case Qt::Key_End:
            return EditorKey::End;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return EditorKey::Enter;
        case Qt::Key_Escape:
            return EditorKey::Escape;
        case Qt::Key_Up:
            return EditorKey::Up;
        case Qt::Key_Down:
            return EditorKey::Down;
        default:
            return std::nullopt;
    }
}

// Keys with Ctrl that act on the text being typed rather than on the window's shortcuts.
bool TextShortcut(const QKeyEvent& event) {
    if (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Cut) ||
        event.matches(QKeySequence::Paste)) {
        return true;
    }
    // Ctrl with an editing key, such as Ctrl+Left or Ctrl+Backspace, stays with the text unless
    // Alt or Meta is also held. Escape, Return and Enter are left out, so Ctrl with them is not
    // kept from the window's shortcuts.
    const bool onlyCtrlShift = !(event.modifiers() & (Qt::AltModifier | Qt::MetaModifier)) &&
                               event.key() != Qt::Key_Escape && event.key() != Qt::Key_Return &&
                               event.key() != Qt::Key_Enter;
    return onlyCtrlShift && TextKey(event.key()).has_value();
}

// Bytes of UTF-8 in `text`'s first `units` UTF-16 code units.
size_t BytesOfUnits(const QString& text, qsizetype units) {
    // The clamp keeps `units` inside the string. For "éa", 1 unit gives 2 bytes, because é takes
    // two bytes in UTF-8.
    return static_cast<size_t>(
        text.left(std::clamp<qsizetype>(units, 0, text.size())).toUtf8().size());
}

// The reverse of BytesOfUnits, with the byte count capped at the string's length: for "éa", 2
// bytes give 1 unit.
qsizetype UnitsOfBytes(const std::string& utf8, size_t bytes) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(std::min(bytes, utf8.size())))
        .size();
}

}  // namespace

EditorView::EditorView(EditorSession& session, const QImage& picture, Waiter& waiter,
                       QWidget* parent)
    : QAbstractScrollArea(parent), session_(session), picture_(picture), waiter_(waiter) {
    setObjectName(QStringLiteral("editorView"));
    setFocusPolicy(Qt::StrongFocus);
    // Tracking moves without a button lets UpdateCursor follow grips. The viewport is marked
    // opaque because paintEvent fills every exposed rectangle itself.
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
}

double EditorView::Ratio() const {
    return viewport()->devicePixelRatioF();
}

// For a picture 800 pixels wide at zoom 0.5 in a viewport 1000 device pixels wide, the content is
// 400 wide and x = floor(600 / 2) = 300. A wider picture takes minus the scroll value instead.
QPointF EditorView::Origin() const {
    const double ratio = Ratio();
    const double contentWidth = picture_.width() * zoom_;
    const double contentHeight = picture_.height() * zoom_;
    const double viewWidth = viewport()->width() * ratio;
    const double viewHeight = viewport()->height() * ratio;
    // Centred while it fits, else where the scroll bars say; whole device pixels, so that
    // 100% stays one picture pixel per device pixel.
    const double x = contentWidth <= viewWidth ? std::floor((viewWidth - contentWidth) / 2)
                                               : -horizontalScrollBar()->value();
    const double y = contentHeight <= viewHeight ? std::floor((viewHeight - contentHeight) / 2)
                                                 : -verticalScrollBar()->value();
    return {x, y};
}

QPointF EditorView::ToViewport(QPointF picture) const {
    return (Origin() + picture * zoom_) / Ratio();
}

QPointF EditorView::ToPicture(QPointF viewport) const {
    // With ratio 2, origin (300, 0) and zoom 0.5, the viewport point (200, 10) becomes device
    // (400, 20), then (100, 20) after the origin, then picture (200, 40).
    return (viewport * Ratio() - Origin()) / zoom_;
}

void EditorView::UpdateScrollBars() {
    const double ratio = Ratio();
    const double contentWidth = picture_.width() * zoom_;
    const double contentHeight = picture_.height() * zoom_;
    // The room without scroll bars, less each bar the content needs (one bar can bring the
    // other), rather than the viewport as the bars shown now leave it.
    const QSize room = maximumViewportSize();
    double viewWidth = room.width() * ratio;
    double viewHeight = room.height() * ratio;
    const double barWidth = verticalScrollBar()->sizeHint().width() * ratio;
    const double barHeight = horizontalScrollBar()->sizeHint().height() * ratio;
    bool across = contentWidth > viewWidth;
    bool down = contentHeight > viewHeight;
    // A horizontal bar takes barHeight from the view, which can make a vertical bar necessary, and
    // the reverse. Checking down with across, and then across with the new down, settles on bars
    // that agree with each other.
    down = down || (across && contentHeight > viewHeight - barHeight);
    across = across || (down && contentWidth > viewWidth - barWidth);
    viewWidth -= down ? barWidth : 0;
    viewHeight -= across ? barHeight : 0;
    const auto bar = [ratio](QScrollBar* scroll, double content, double view) {
        // Ranges are in device pixels so that Origin can read the values directly: content 2000 in
        // a view of 1500 gives 0..500. The page step is the visible extent, and a single step is
        // 40 logical pixels.
        scroll->setRange(0, std::max(0, static_cast<int>(std::ceil(content - view))));
        scroll->setPageStep(static_cast<int>(view));
        scroll->setSingleStep(static_cast<int>(40 * ratio));
    };
    bar(horizontalScrollBar(), contentWidth, viewWidth);
    bar(verticalScrollBar(), contentHeight, viewHeight);
}

EditorView::~EditorView() = default;

void EditorView::RebuildScaled() {
    // Nothing is built at or above 100%, because no copy is drawn there. Nothing is built while a
    // build runs, since ScaledArrived calls back here, or when the copy already matches the zoom.
    if (zoom_ >= 1.0 - kZoomEpsilon || scaling_ ||
        (!scaled_.isNull() && std::abs(scaledZoom_ - zoom_) < kZoomEpsilon)) {
        return;
    }
    scaling_ = true;
    const double zoom = zoom_;
    // The previous worker posted its result before ending; joining it keeps at most one thread
    // alive in scaler_.
    if (scaler_.joinable()) {
        scaler_.join();
    }
    // zoom is captured by value, so the copy is built for the zoom at the moment of the call. The
    // result reaches the window's thread through a queued call.
    scaler_ = std::jthread([this, zoom] {
        waiter_.OnWorkerThread();  // the window's thread first: it paints meanwhile
        QImage scaled = ScaledCopy(session_.Picture(), zoom);
        QMetaObject::invokeMethod(
            this,
            [this, scaled = std::move(scaled), zoom]() mutable {
                ScaledArrived(std::move(scaled), zoom);
            },
            Qt::QueuedConnection);
    });
}

QImage EditorView::ScaledCopy(const Bitmap& picture, double zoom) {
    if (zoom >= 1.0 - kZoomEpsilon) {
        return {};
    }
    // Sizes are rounded and kept at least 1: a 1000x3 picture at 1/16 gives 63x1 (62.5 rounds up,
    // 0.1875 is raised to 1).
    const int width = std::max(1, static_cast<int>(std::lround(picture.width * zoom)));
    const int height = std::max(1, static_cast<int>(std::lround(picture.height * zoom)));
    Bitmap scaled = ResampleBitmap(picture, width, height);
    if (!SmallCopy(zoom)) {
        return OwningPictureImage(std::move(scaled));
    }
    return PictureImage(scaled).convertToFormat(
        scaled.HasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

bool EditorView::SmallCopy(double zoom) {
    // At 0.5 each side is halved, so the copy has a quarter of the pixels; every smaller zoom has
    // fewer.
    return zoom <= 0.5;
}

EditorView::Opening EditorView::OpeningFor() const {
    const QSize room = maximumViewportSize();
    const double ratio = Ratio();
    // The picture is measured in device pixels against the room without scroll bars. A 4000x3000
    // picture in a 1000x800 room at ratio 1 opens fitting, at min(0.25, 0.267) = 0.25, and never
    // below 1/16.
    if (picture_.width() <= room.width() * ratio && picture_.height() <= room.height() * ratio) {
        return {1.0, false};
    }
    return {std::max(FitZoom(), kZoomSteps.front()), true};
}

void EditorView::Open(Opening opening, QImage scaled) {
    // A null copy means none was made beforehand, and the view keeps what it has. scaledZoom_
    // records the copy's zoom so RebuildScaled does not make it again.
    if (!scaled.isNull()) {
        scaled_ = std::move(scaled);
        scaledZoom_ = opening.zoom;
    }
    fitting_ = opening.fitting;
    // The place follows from the resize the first show brings.
    TakeZoom(opening.zoom);
    UpdateScrollBars();
    emit zoomChanged(zoom_);
}

void EditorView::ScaledArrived(QImage scaled, double zoom) {
    // Cleared first so that the call below can start a new build if zoom_ has moved away from
    // `zoom`; otherwise the copy matches and it returns.
    scaling_ = false;
    scaled_ = std::move(scaled);
    scaledZoom_ = zoom;
    viewport()->update();
    RebuildScaled();  // the zoom changed meanwhile
}

double EditorView::FitZoom() const {
    // At fit there are no scroll bars: the room they would leave does not count.
    const QSize room = maximumViewportSize();
    const double ratio = Ratio();
    // max(1, ...) keeps an empty picture from dividing by zero; the cap at 1.0 in the next line
    // means fit never enlarges.
    const double byWidth = room.width() * ratio / std::max(1, picture_.width());
    const double byHeight = room.height() * ratio / std::max(1, picture_.height());
    return std::min({byWidth, byHeight, 1.0});
}

void EditorView::SetZoom(double zoom, QPointF anchor) {
    // Found under the old zoom and origin, before TakeZoom changes them.
    const QPointF held = ToPicture(anchor);
    const double before = zoom_;
    TakeZoom(zoom);
    RebuildScaled();
    UpdateScrollBars();
    // The picture pixel under the anchor stays under it.
    const QPointF origin = anchor * Ratio() - held * zoom_;
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(-origin.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(-origin.y())));
    if (std::abs(zoom_ - before) > kZoomEpsilon) {  // a scroll repaints by itself
        viewport()->update();
    }
    emit zoomChanged(zoom_);
}

void EditorView::TakeZoom(double zoom) {
    zoom_ = std::clamp(zoom, kZoomSteps.front(), kZoomSteps.back());
    // Grips of one size on the screen at any zoom.
    session_.SetGripSize(std::max(1, static_cast<int>(std::ceil(kGripPixels * Ratio() / zoom_))));
}

void EditorView::ZoomIn() {
    // Each of these zooms clears fitting_, so a later resize keeps the chosen zoom; the viewport's
    // centre is the anchor.
    fitting_ = false;
    SetZoom(NextStep(zoom_, true), QRectF(viewport()->rect()).center());
}

void EditorView::ZoomOut() {
    fitting_ = false;
    SetZoom(NextStep(zoom_, false), QRectF(viewport()->rect()).center());
}

void EditorView::ZoomToActualSize() {
    fitting_ = false;
    SetZoom(1.0, QRectF(viewport()->rect()).center());
}

void EditorView::ZoomToFit() {
    // Set so that resizeEvent fits the picture again after each resize.
    fitting_ = true;
    SetZoom(FitZoom(), QRectF(viewport()->rect()).center());
}

void EditorView::RepaintChanges() {
    // Runs even when nothing is dirty, so the input method follows typing mode and the caret after
    // every input.
    SyncInputMethod();
    const Rect dirty = session_.TakeDirty();
    if (dirty.Empty()) {
        return;
    }
    const QPointF topLeft = ToViewport(QPointF(dirty.x, dirty.y));
    const QPointF bottomRight = ToViewport(QPointF(dirty.Right(), dirty.Bottom()));
    // The dirty picture rectangle goes to viewport logical pixels, is rounded outward, and grows
    // by 2 pixels on every side.
    viewport()->update(QRectF(topLeft, bottomRight).toAlignedRect().adjusted(-2, -2, 2, 2));
}

// PainterCanvas calls this for the picture's pixels, with the painter already scaled to picture
// pixels.
void EditorView::DrawPicture(QPainter& painter, const Bitmap& picture, const Rect& source) const {
    const QRectF part(source.x, source.y, source.width, source.height);
    if (&picture != &session_.Picture()) {
        // The covered copy, only where a cover lies: drawn as it is, smoothed when zoomed out.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0 - kZoomEpsilon);
        painter.drawImage(part, PictureImage(picture), part);
        return;
    }
    // scale(1 / scaledZoom_) leaves the copy's pixels at zoom_ / scaledZoom_ device pixels each.
    // That is one while the copy matches the zoom, and a stretch without smoothing while a newer
    // copy is being built. The intersection drops any part of the source that lies outside the
    // copy.
    if (zoom_ < 1.0 - kZoomEpsilon && !scaled_.isNull()) {
        // The smoothed copy; one of its pixels per device pixel when made for this zoom.
        const double ratio = scaledZoom_;
        painter.save();
        painter.scale(1 / ratio, 1 / ratio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QRectF scaledPart =
            QRectF(part.x() * ratio, part.y() * ratio, part.width() * ratio, part.height() * ratio)
                .intersected(QRectF(scaled_.rect()));
        painter.drawImage(scaledPart, scaled_, scaledPart);
        painter.restore();
        return;
    }
    // At or above 100%, or before any copy exists, the picture is drawn without smoothing, so
    // zoomed-in pixels stay sharp squares.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(part, picture_, part);
}

void EditorView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const double ratio = Ratio();
    // Filled because the viewport is opaque: the area around a picture smaller than the view must
    // be painted too.
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    painter.setClipRect(event->rect());
    // Device pixels from here on.
    painter.scale(1 / ratio, 1 / ratio);
    const QPointF origin = Origin();
    const QRectF device(event->rect().x() * ratio, event->rect().y() * ratio,
                        event->rect().width() * ratio, event->rect().height() * ratio);
    // The exposed device rectangle in picture pixels, widened with floor and ceil so that partly
    // shown pixels count, then cut to the picture's bounds. An empty result returns before the
    // session renders anything.
    const int left = static_cast<int>(std::floor((device.left() - origin.x()) / zoom_));
    const int top = static_cast<int>(std::floor((device.top() - origin.y()) / zoom_));
    const int right = static_cast<int>(std::ceil((device.right() - origin.x()) / zoom_));
    const int bottom = static_cast<int>(std::ceil((device.bottom() - origin.y()) / zoom_));
    const Rect area = Intersection(Rect::FromEdges(left, top, right, bottom),
                                   Rect{0, 0, picture_.width(), picture_.height()});
    if (area.Empty()) {
        return;
    }
    // From here the painter works in picture pixels; the session renders only `area`.
    painter.translate(origin);
    painter.scale(zoom_, zoom_);
    PainterCanvas canvas(painter, [this](QPainter& p, const Bitmap& picture, const Rect& source) {
        DrawPicture(p, picture, source);
    });
    session_.Render(canvas, area, true);
}

void EditorView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Only while fitting does a resize change the zoom; otherwise the zoom and scroll values stay
    // and the ranges follow the new size.
    if (fitting_) {
        ZoomToFit();
    } else {
        UpdateScrollBars();
    }
}

void EditorView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // Origin reads the scroll values directly, so a scroll needs only a repaint, not a move of the
    // viewport's pixels.
    viewport()->update();
}

PointerInput EditorView::InputAt(const QMouseEvent& event) const {
    const QPointF at = ToPicture(event.position());
    PointerInput input;
    // floor rather than truncation, so a point at x = -0.5 lands on pixel -1, left of the picture,
    // not on pixel 0.
    input.at = {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
    input.shift = event.modifiers().testFlag(Qt::ShiftModifier);
    input.ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    return input;
}

void EditorView::UpdateCursor(QPointF viewport) {
    // While panning is possible or under way, the hand cursors take the place of any grip cursor.
    if (spaceHeld_ || panFrom_) {
        this->viewport()->setCursor(panFrom_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        return;
    }
    const QPointF at = ToPicture(viewport);
    const Handle handle = session_.HandleAt(
        {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))});
    this->viewport()->setCursor(CursorOf(handle, session_.Tool()));
}

void EditorView::AfterInput() {
    RepaintChanges();
    emit edited();
}

void EditorView::mousePressEvent(QMouseEvent* event) {
    // Space held, or the middle button, starts a pan whatever the tool. Only the left button goes
    // to the session, and drawing_ sends the following moves and the release there too.
    if (spaceHeld_ || event->button() == Qt::MiddleButton) {
        panFrom_ = event->position().toPoint();
        UpdateCursor(event->position());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    drawing_ = true;
    session_.Press(InputAt(*event));
    AfterInput();
}

void EditorView::mouseMoveEvent(QMouseEvent* event) {
    if (panFrom_) {
        const QPoint now = event->position().toPoint();
        // The delta is scaled to device pixels because the scroll values are device pixels;
        // setValue clamps them to the range.
        const QPointF delta = QPointF(now - *panFrom_) * Ratio();
        panFrom_ = now;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                        static_cast<int>(std::lround(delta.x())));
        verticalScrollBar()->setValue(verticalScrollBar()->value() -
                                      static_cast<int>(std::lround(delta.y())));
        return;
    }
    if (drawing_) {
        session_.Move(InputAt(*event));
        AfterInput();
        return;
    }
    UpdateCursor(event->position());
}

void EditorView::mouseReleaseEvent(QMouseEvent* event) {
    if (panFrom_) {
        panFrom_.reset();
        UpdateCursor(event->position());
        return;
    }
    // A release of any other button during a drag leaves the drag going.
    if (!drawing_ || event->button() != Qt::LeftButton) {
        return;
    }
    drawing_ = false;
    session_.Release(InputAt(*event));
    AfterInput();
    UpdateCursor(event->position());
}

void EditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    // No double click reaches the session while space is held.
    if (event->button() != Qt::LeftButton || spaceHeld_) {
        return;
    }
    session_.DoubleClick(InputAt(*event));
    AfterInput();
}

void EditorView::wheelEvent(QWheelEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // With Ctrl, each wheel event moves one zoom step about the pointer, whatever the size of its
    // delta. A purely horizontal wheel gives 0 and changes nothing, but the event is still
    // accepted.
    fitting_ = false;
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        SetZoom(NextStep(zoom_, delta > 0), event->position());
    }
    event->accept();
}

bool EditorView::event(QEvent* event) {
    // While text is typed, plain keys are text, not the tools' one-key shortcuts.
    // Escape during a drag drops the drag, not the editor.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain =
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Accepting ShortcutOverride delivers the key as a key press to this widget instead of the
        // window's actions. Plain keys, Ctrl+C and the others then reach the text being typed, and
        // Escape during a drag does not trigger Cancel.
        if ((session_.EditingText() && (plain || TextShortcut(*key))) ||
            (drawing_ && key->key() == Qt::Key_Escape)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void EditorView::keyPressEvent(QKeyEvent* event) {
    if (session_.EditingText()) {
        // While typing, clipboard keys are tried first, then editing keys and characters; anything
        // else goes to the scroll area.
        if (ClipboardKey(*event) || TypeKey(*event)) {
            AfterInput();
        } else {
            QAbstractScrollArea::keyPressEvent(event);
        }
        return;
    }
    // Escape during a drag ends it only if the session took the key; otherwise the key goes on
    // below.
    if (event->key() == Qt::Key_Escape && drawing_ && session_.Key(EditorKey::Escape)) {
        drawing_ = false;  // the drag in progress is dropped; the editor stays
        AfterInput();
        return;
    }
    // Auto-repeats are skipped, so holding space sets the hand cursor once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld_ = true;
        UpdateCursor(viewport()->mapFromGlobal(QCursor::pos()));
        return;
    }
    // Delete and Backspace both send Delete, and only a key the session took counts.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        session_.Key(EditorKey::Delete)) {
        AfterInput();
        return;
    }
    // Ignored so that the parent gets the key.
    event->ignore();
}

bool EditorView::TypeKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers();
    if (const std::optional<EditorKey> key = TextKey(event.key())) {
        session_.Key(*key, {.shift = held.testFlag(Qt::ShiftModifier),
                            .ctrl = held.testFlag(Qt::ControlModifier)});
        return true;
    }
    // Only text whose first character is printable is typed; a tab or control character gives
    // false.
    if (!event.text().isEmpty() && event.text().front().isPrint()) {
        session_.Type(event.text().toStdString());
        return true;
    }
    return false;
}

bool EditorView::ClipboardKey(const QKeyEvent& event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool cut = event.matches(QKeySequence::Cut);
    // A copy or cut with nothing selected leaves the clipboard as it was but still takes the key;
    // a cut then deletes the selection.
    if (cut || event.matches(QKeySequence::Copy)) {
        const std::string selected = session_.SelectedText();
        if (!selected.empty()) {
            clipboard->setText(QString::fromStdString(selected));
        }
        if (cut) {
            session_.DeleteSelection();
        }
        return true;
    }
    if (event.matches(QKeySequence::Paste)) {
        session_.InsertText(clipboard->text().toStdString());
        return true;
    }
    return false;
}

void EditorView::SyncInputMethod() {
    const bool editing = session_.EditingText();
    // The attribute changes only when typing starts or stops, and the input method is told only
    // when this widget has focus.
    if (editing != testAttribute(Qt::WA_InputMethodEnabled)) {
        setAttribute(Qt::WA_InputMethodEnabled, editing);
        if (hasFocus()) {
            QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        }
    }
    if (editing && hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImSurroundingText |
                                               Qt::ImCursorPosition | Qt::ImAnchorPosition);
    }
}

void EditorView::inputMethodEvent(QInputMethodEvent* event) {
    const std::optional<SurroundingText> around = session_.TextAroundCaret();
    // Without a text being typed, the event goes back to Qt.
    if (!around) {
        event->ignore();
        return;
    }
    Composition step;
    step.commit = event->commitString().toStdString();
    step.preedit = event->preeditString().toStdString();
    const QString preedit = event->preeditString();
    // The preedit caret defaults to the end of the preedit, in bytes; a Cursor attribute gives it
    // in UTF-16 units, which BytesOfUnits turns into bytes.
    step.preeditCaret = step.preedit.size();
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            step.preeditCaret = BytesOfUnits(preedit, a.start);
        }
    }
    if (event->replacementLength() > 0) {
        // The replacement counts UTF-16 units from the caret within the caret's line.
        const QString before = QString::fromUtf8(around->line.substr(0, around->caret));
        const QString after = QString::fromUtf8(around->line.substr(around->caret));
        const qsizetype start = event->replacementStart();
        const qsizetype end = start + event->replacementLength();
        // Negative units count back from the caret, positive forward. In the line "héllo" with the
        // caret after "hé", start -2 and length 2 give offset(-2) = -3 bytes and offset(0) = 0, so
        // replaceFrom is -3 and replaceLength is 3.
        const auto offset = [&](qsizetype units) -> std::ptrdiff_t {
            if (units < 0) {
                return -static_cast<std::ptrdiff_t>(
                    BytesOfUnits(before.right(std::min(-units, before.size())), -units));
            }
            return static_cast<std::ptrdiff_t>(BytesOfUnits(after, units));
        };
        step.replaceFrom = offset(start);
        step.replaceLength = static_cast<size_t>(offset(end) - step.replaceFrom);
    }
    session_.Compose(step);
    event->accept();
    AfterInput();
}

QVariant EditorView::inputMethodQuery(Qt::InputMethodQuery query) const {
    const std::optional<SurroundingText> around = session_.TextAroundCaret();
    switch (query) {
        case Qt::ImEnabled:
            // ImEnabled and ImHints are answered even with no text being typed; every other query
            // then needs one.
            return around.has_value();
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        default:
            break;
    }
    if (!around) {
        return QAbstractScrollArea::inputMethodQuery(query);
    }
    switch (query) {
        case Qt::ImCursorRectangle: {
            const Rect caret = session_.TextCaret().value_or(Rect{});
            const QRectF box(ToViewport(QPointF(caret.x, caret.y)),
                             ToViewport(QPointF(caret.Right(), caret.Bottom())));
            // The caret is mapped to viewport coordinates and then moved by the viewport's
            // position, because the query is made on the scroll area itself.
            return QRectF(box.translated(viewport()->pos()));
        }
        case Qt::ImSurroundingText:
            return QString::fromStdString(around->line);
        case Qt::ImCursorPosition:
            // The session keeps the caret and anchor as byte offsets in UTF-8; the input method
            // counts UTF-16 units.
            return static_cast<int>(UnitsOfBytes(around->line, around->caret));
        case Qt::ImAnchorPosition:
            return static_cast<int>(UnitsOfBytes(around->line, around->anchor));
        case Qt::ImCurrentSelection:
            return QString::fromStdString(session_.SelectedText());
        case Qt::ImFont: {
            QFont font =
                AnnotationFont(std::max(1, qRound(session_.Style().fontSize * zoom_ / Ratio())));
            return font;
        }
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void EditorView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        // Releasing space ends the hand cursor. A pan started with the button pressed keeps going
        // until the button is released.
        spaceHeld_ = false;
        UpdateCursor(viewport()->mapFromGlobal(QCursor::pos()));
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

}  // namespace quill
