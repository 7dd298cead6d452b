#pragma once

#include <QPixmap>
#include <QWidget>

namespace quill {

// A picture button: shows one of its pictures by mouse state. Entering it or releasing the
// mouse over it shows the hover picture, pressing the down picture, leaving the normal one
// (the selected one while IsDown); disabled it shows the disabled picture and ignores the
// mouse. A picture never given is empty and shows nothing.
class ImageButton : public QWidget {
    Q_OBJECT

public:
    enum class ButtonStatus { Normal, Hover, Down };

    explicit ImageButton(QWidget* parent = nullptr);

    void SetPictureNormal(const QPixmap& p);
    void SetPictureHover(const QPixmap& p);
    void SetPictureDown(const QPixmap& p);
    void SetPictureDisabled(const QPixmap& p);
    void SetPictureSelected(const QPixmap& p);
    void SetIsDown(bool down);
    bool IsDown() const { return isDown_; }

    ButtonStatus Status() const { return status_; }
    // The picture shown now (for tests and painting).
    const QPixmap& CurrentPicture() const { return shown_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Show(const QPixmap& picture, ButtonStatus status);
    const QPixmap& RestingPicture() const { return isDown_ ? selected_ : normal_; }

    QPixmap normal_, hover_, down_, disabled_, selected_;
    QPixmap shown_;
    bool isDown_ = false;
    ButtonStatus status_ = ButtonStatus::Normal;
};

}  // namespace quill
