#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace quill {

// Lets the user drag `window` by a watched widget's surface with the left mouse button, as
// if by its title bar: the window manager moves it where it can (QWindow::startSystemMove),
// otherwise the window follows the pointer by hand.
class WindowDragger : public QObject {
    Q_OBJECT

public:
    explicit WindowDragger(QWidget& window);

    void Watch(QWidget* surface);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QPoint grabOffset_;  // pointer position minus the window's position at the press
    bool pressed_ = false;
    bool movingByHand_ = false;
};

}  // namespace quill
