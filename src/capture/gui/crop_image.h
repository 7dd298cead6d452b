#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

namespace quill {

class CroppingWizard;

// Image1: the wizard's lightened picture with the selection, over one window. The window
// shows the grabbed picture from `origin` (in picture pixels; negative or past the end
// where the window reaches beyond the grab), `ratio` picture pixels to a device pixel: 1
// everywhere but on an output whose scale is below the picture's. Mouse events go to the
// wizard, which owns the picture and the selection.
class CropImage : public QWidget {
public:
    CropImage(CroppingWizard& wizard, QWidget* parent);

    void SetView(QPointF origin, double ratio);
    QPointF origin() const { return origin_; }
    double ratio() const { return ratio_; }

    // What the drag draws over the picture, in picture pixels: the selection and the size
    // text's corner. Empty when no drag is under way.
    struct Marks {
        QRect selection;
        QPoint textAt;
        QString text;
    };
    Marks CurrentMarks() const;
    // Repaints only what changed between `before` and now.
    void MarksChanged(const Marks& before);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect PictureRect() const;
    // Device pixels of this window and the picture pixels they show, both ways.
    QRect ToPicture(const QRect& device) const;
    QRect ToDevice(const QRect& picture) const;
    // The marks as drawn here, in device pixels: the inverted part and the text's box.
    QRect TextBox(const Marks& marks) const;
    void PaintPicture(QPainter& painter, const QRect& device, const QRect& selection);
    QFont TextFont() const;

    static constexpr int kBandBytes = 1 << 20;

    CroppingWizard& wizard_;
    QPointF origin_{0, 0};
    double ratio_ = 1.0;
    QImage band_;  // lightened rows on their way to the window
};

}  // namespace quill
