#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "capture/crop_selection.h"
#include "capture/crop_wizard.h"
#include "platform/pointer_events.h"
#include "platform/screen_grabber.h"

class QEventLoop;
class QLabel;

namespace quill {

class CropImage;

// The cropping wizard: one frameless top-most window over the grabbed rectangle showing
// the lightened picture, on which the user drags a rectangle (shown inverted, with its size
// next to the pointer). Every coordinate is a pixel of the grabbed picture at any scale
// factor: the picture is drawn 1:1 in device pixels and pointer positions are read in
// native pixels. Thin: the selection itself is CropSelection's.
class TCropWizardFS : public QWidget {
    Q_OBJECT

public:
    // `picture` (grabbed from `where`) must stay valid while the wizard lives. `pointer`
    // (may be null) knows the events' exact desktop positions; without it, or for an event
    // it did not see, the event's own position times the scale factor stands in.
    TCropWizardFS(const ScreenPixels& picture, const ScreenRect& where,
                  const PointerEvents* pointer, QWidget* parent = nullptr);
    ~TCropWizardFS() override;

    // Shows the wizard and waits (events keep running) until it closes: the chosen
    // rectangle of the picture, or nothing when cancelled.
    std::optional<ScreenRect> Exec();

    // The size text of the drag in progress (Label2's caption; never shown).
    QString SizeText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class CropImage;
    void Press(QMouseEvent* event);
    void Move(QMouseEvent* event);
    void Release(QMouseEvent* event);
    void Finish(const CropOutcome& outcome);
    PicturePoint PictureAt(QMouseEvent* event, PointerEventKind kind) const;
    void PlaceOver(const ScreenRect& where);

    ScreenRect where_;
    const PointerEvents* pointer_;
    CropSelection selection_;
    CropImage* image1_;
    QLabel* label2_;
    QEventLoop* loop_ = nullptr;
    std::optional<ScreenRect> outcome_;
};

// Runs one cropping wizard per area capture.
class QtCropWizard : public CropWizard {
public:
    explicit QtCropWizard(const PointerEvents* pointer) : pointer_(pointer) {}
    std::optional<ScreenRect> SelectArea(const ScreenPixels& picture,
                                         const ScreenRect& where) override;

private:
    const PointerEvents* pointer_;
};

}  // namespace quill
