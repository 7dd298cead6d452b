#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quill {

// Holds the keyboard for a full-screen overlay while it is shown, so that Escape reaches it
// even when another window (ours or not) is activated behind it. X refuses a grab until the
// window is mapped: the grab is tried again every few milliseconds until it holds.
class KeyboardGrab : public QObject {
public:
    explicit KeyboardGrab(QWidget& overlay);
    ~KeyboardGrab() override;
    KeyboardGrab(const KeyboardGrab&) = delete;
    KeyboardGrab& operator=(const KeyboardGrab&) = delete;

private:
    void Try();

    QPointer<QWidget> overlay_;
    QTimer retry_;
    int triesLeft_ = 50;
    bool held_ = false;
};

}  // namespace quill
