#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "capture/crop_selection.h"
#include "capture/crop_wizard.h"
#include "platform/pointer_events.h"
#include "platform/screen_grabber.h"

class QEventLoop;
class QLabel;
class QScreen;

namespace quill {

class CropImage;

// The cropping wizard: one frameless top-most window over the grabbed rectangle showing
// the lightened picture, on which the user drags a rectangle (shown inverted, with its size
// next to the pointer). Every coordinate is a pixel of the grabbed picture at any scale
// factor: the picture is drawn 1:1 in device pixels and pointer positions are read in
// native pixels. Thin: the selection itself is CropSelection's.
//
// Full screen (Wayland), the wizard covers every output the grab reaches, one window each
// (this one on the output holding the grab's corner): each shows its output's part of the
// portal's picture, which lays the outputs out at the largest scale, so an output of a
// smaller scale shows its part scaled down. The drag may cross outputs.
//
// The lightened picture is made while painting, band by band, from the grabbed pixels, so
// no full-size copy is kept; a window shown again keeps its buffers, so a later capture
// touches no fresh memory.
class CroppingWizard : public QWidget {
    Q_OBJECT

public:
    // `pointer` (may be null) knows the events' exact desktop positions; without it, or for
    // an event it did not see, the event's own position times the scale factor stands in.
    // `fullScreen`: the compositor places windows itself (Wayland), so the wizard asks to be
    // full screen on the outputs the grab reaches instead of being placed.
    explicit CroppingWizard(const PointerEvents* pointer, bool fullScreen = false,
                            QWidget* parent = nullptr);
    ~CroppingWizard() override;

    // Shows `picture` (grabbed from `where`; it must stay valid until the wizard closes)
    // and waits, events running, until the wizard closes: the chosen rectangle of the
    // picture, or nothing when cancelled.
    std::optional<Rect> Exec(const ScreenPixels& picture, const Rect& where);
    // Exec's first half: armed, over the grabbed rectangle, on top, with the keyboard focus.
    void ShowOverGrab(const ScreenPixels& picture, const Rect& where);

    // The size text of the drag in progress (Label2's caption; never shown).
    QString SizeText() const;

    // The windows shown over other outputs than this one's (Wayland, several outputs).
    std::vector<QWidget*> OutputWindows() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class CropImage;
    void Press(CropImage& view, QMouseEvent* event);
    void Move(CropImage& view, QMouseEvent* event);
    void Release(CropImage& view, QMouseEvent* event);
    void Finish(const CropOutcome& outcome);
    void MarksChanged(const std::function<void()>& change);
    Point PictureAt(const CropImage& view, QMouseEvent* event, PointerEventKind kind) const;
    void PlaceOver(const Rect& where);
    void ShowOnOutputs(const Rect& where);
    void ShowOnScreen(QWidget& window, QScreen* screen);

    const PointerEvents* pointer_;
    bool fullScreen_;
    ScreenPixels picture_;  // PicSrc: the grab as it is; the wizard shows it lightened
    Rect where_;
    CropSelection selection_{0, 0};
    CropImage* mainView_;
    std::vector<std::unique_ptr<QWidget>> outputWindows_;  // and their views:
    std::vector<CropImage*> views_;                        // image1_ first
    QLabel* sizeLabel_;
    QEventLoop* loop_ = nullptr;
    std::optional<Rect> outcome_;
};

// Runs the cropping wizard for each area capture; the window is made at the first and
// shown again for the later ones.
class QtCropWizard : public CropWizard {
public:
    QtCropWizard(const PointerEvents& pointer, bool fullScreen);
    ~QtCropWizard() override;
    std::optional<Rect> SelectArea(const ScreenPixels& picture, const Rect& where) override;

private:
    const PointerEvents& pointer_;
    bool fullScreen_;
    std::unique_ptr<CroppingWizard> wizard_;
};

}  // namespace quill
