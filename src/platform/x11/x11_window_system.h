#pragma once

#include "platform/window_system.h"
#include "platform/x11/x11_connection.h"

namespace quill {

// The desktop's windows as the window manager publishes them (EWMH properties on the root
// window and on each client window).
class X11WindowSystem : public WindowSystem {
public:
    explicit X11WindowSystem(X11Connection& x) : x_(x) {}

    std::vector<StackedWindow> StackedWindows() override;
    WindowId RootWindow() override { return x_.Root(); }
    std::string Title(WindowId window) override;
    std::optional<Rect> FrameRect(WindowId window) override;
    std::optional<WindowId> ActiveWindow() override;
    void Activate(WindowId window) override;
    std::optional<Bitmap> Icon(WindowId window, int size) override;

private:
    X11Connection& x_;
};

}  // namespace quill
