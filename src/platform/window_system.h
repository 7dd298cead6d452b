#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen_grabber.h"
#include "support/bitmap.h"

namespace quill {

// A top-level window of the desktop, as the window system names it.
using WindowId = uint32_t;

// What a window says it is (its first known window type).
enum class WindowKind {
    Untyped,  // states no type
    Normal,
    Desktop,  // draws the desktop behind every other window
    Other,    // dialog, utility, dock, menu, splash, ...
};

// A top-level client window with what the taskbar filter and the picker need to know.
struct StackedWindow {
    WindowId id = 0;
    WindowKind kind = WindowKind::Untyped;
    bool transient = false;    // transient for another window (a dialog of it)
    bool skipTaskbar = false;  // asks to be left off the taskbar
    bool minimised = false;    // iconified: shows no pixels
    std::string title;         // UTF-8; empty when it has none
    friend bool operator==(const StackedWindow&, const StackedWindow&) = default;
};

// The desktop's windows: which there are, their titles and frames, the active one, and
// bringing one forward.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // Every managed top-level window, top of the stacking order first.
    virtual std::vector<StackedWindow> StackedWindows() = 0;
    // The window behind all others when no window draws the desktop.
    virtual WindowId RootWindow() = 0;
    // The window's title (UTF-8), empty when it has none or is gone.
    virtual std::string Title(WindowId window) = 0;
    // The window's rectangle on the screen with its frame and title bar; nothing when the
    // window is gone.
    virtual std::optional<Rect> FrameRect(WindowId window) = 0;
    // The window that has the focus, if any.
    virtual std::optional<WindowId> ActiveWindow() = 0;
    // Brings the window to the front and gives it the focus, restoring it when minimised.
    virtual void Activate(WindowId window) = 0;
    // The window's icon closest to `size` pixels square (four channels); nothing when it
    // has none.
    virtual std::optional<Bitmap> Icon(WindowId window, int size) = 0;
};

// For a session that lets no program list or read other windows: there are none, and
// nothing is active.
class NoWindowSystem : public WindowSystem {
public:
    std::vector<StackedWindow> StackedWindows() override { return {}; }
    WindowId RootWindow() override { return 0; }
    std::string Title(WindowId) override { return {}; }
    std::optional<Rect> FrameRect(WindowId) override { return std::nullopt; }
    std::optional<WindowId> ActiveWindow() override { return std::nullopt; }
    void Activate(WindowId) override {}
    std::optional<Bitmap> Icon(WindowId, int) override { return std::nullopt; }
};

}  // namespace quill
