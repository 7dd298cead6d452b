#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace quill {

// The program's own windows while the hot-key is armed: minimised at arming, so that F11
// meets the window the user works in, and restored after the capture with the main window
// in front.
class ProgramWindows {
public:
    // `bringForward` makes the main window the foreground window.
    explicit ProgramWindows(std::function<void()> bringForward)
        : bringForward_(std::move(bringForward)) {}

    // Minimises every shown top-level window of the program and remembers them.
    void MinimiseAll();
    // Whether windows wait to be restored after a capture.
    bool Minimised() const { return minimised_; }
    // Restores the windows minimised at arming, then brings the main window forward.
    // Nothing when arming minimised nothing.
    void RestoreAll();

private:
    std::function<void()> bringForward_;
    std::vector<QPointer<QWidget>> windows_;
    bool minimised_ = false;
};

}  // namespace quill
