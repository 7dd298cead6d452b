#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <optional>
#include <thread>

#include "annotate/editor_session.h"
#include "platform/waiter.h"

namespace quill {

// The picture with its items, zoomed and panned. At 100% one picture pixel is one device
// pixel at any scale factor. Pointer input goes to the session in picture pixels; only what
// the session reports changed is repainted. Ctrl+wheel zooms about the pointer; the wheel,
// the scroll bars and space+drag pan.
class EditorView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // `picture` shows the session's picture (PictureImage); the smoothed copies for zooming
    // out are made on a worker thread that `waiter` sets up (below the window's priority).
    EditorView(EditorSession& session, const QImage& picture, Waiter& waiter,
               QWidget* parent = nullptr);
    ~EditorView() override;

    double Zoom() const { return zoom_; }  // device pixels per picture pixel
    bool Fitting() const { return fitting_; }
    void ZoomIn();
    void ZoomOut();
    void ZoomToActualSize();
    void ZoomToFit();

    // How the view opens: at 100% when the whole picture fits, else at fit.
    struct Opening {
        double zoom = 1.0;
        bool fitting = false;
    };
    // For the view's size now; the window laid out, before its first show.
    Opening OpeningFor() const;
    // The smoothed copy of `picture` drawn at `zoom` below 100% (null at 100% and above). A
    // small copy (SmallCopy) is in the format of window buffers, so that drawing it is a plain
    // copy; a larger one keeps the picture's compact format. Any thread.
    static QImage ScaledCopy(const Bitmap& picture, double zoom);
    // Whether the copy for `zoom` has at most a quarter of the picture's pixels.
    static bool SmallCopy(double zoom);
    // Before the first show: opens at `opening`, with its copy if one was made beforehand.
    void Open(Opening opening, QImage scaled);

    // Repaints what the session changed since the last call (after calls made from outside:
    // undo, a style change).
    void RepaintChanges();

    // Where a picture pixel shows in the viewport, in logical pixels; and back.
    QPointF ToViewport(QPointF picture) const;
    QPointF ToPicture(QPointF viewport) const;

    // What an input method asks while a text is typed: whether it is on, the caret's place
    // in the view, the caret's line and the caret and selection in it, the selected text.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void edited();  // the session took pointer or key input
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    // An input method composes text in place while a text is typed.
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    double Ratio() const;                       // device pixels per logical pixel
    QPointF Origin() const;                     // the picture's top-left corner in device pixels
    void SetZoom(double zoom, QPointF anchor);  // anchor: viewport pixels kept in place
    void TakeZoom(double zoom);                 // the zoom and what depends on it, no repaint
    double FitZoom() const;
    void UpdateScrollBars();
    // Starts making the copy for the current zoom below 100% on a worker thread; until it
    // arrives the view draws from the copy it has, or from the picture without smoothing.
    void RebuildScaled();
    void ScaledArrived(QImage scaled, double zoom);
    void DrawPicture(QPainter& painter, const Bitmap& picture, const Rect& source) const;
    PointerInput InputAt(const QMouseEvent& event) const;
    void UpdateCursor(QPointF viewport);
    void AfterInput();
    // Ctrl+C, Ctrl+X and Ctrl+V on the text being typed; false for other keys.
    bool ClipboardKey(const QKeyEvent& event);
    // The editing keys and typed characters; false for other keys.
    bool TypeKey(const QKeyEvent& event);
    // The input method on while a text is typed, told where its caret is.
    void SyncInputMethod();

    EditorSession& session_;
    const QImage& picture_;
    Waiter& waiter_;
    QImage scaled_;  // the picture at scaledZoom_ (below 100%), smoothed; 1:1 at that zoom
    double scaledZoom_ = 0.0;
    std::jthread scaler_;  // makes one copy at a time; joined before the picture goes
    bool scaling_ = false;
    double zoom_ = 1.0;
    bool fitting_ = false;
    bool spaceHeld_ = false;
    std::optional<QPoint> panFrom_;
    bool drawing_ = false;
};

}  // namespace quill
