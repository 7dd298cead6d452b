#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/global_hotkey.h"
#include "platform/live_thumbnails.h"
#include "platform/window_system.h"

namespace quill::fake {

// A desktop of windows that a test sets up; records activations.
class FakeWindowSystem : public WindowSystem {
public:
    static constexpr WindowId kRoot = 1;
    std::vector<StackedWindow> stacked;  // top first
    std::map<WindowId, Rect> frames;
    std::map<WindowId, Bitmap> icons;
    std::optional<WindowId> active;
    std::vector<WindowId> activated;

    std::vector<StackedWindow> StackedWindows() override { return stacked; }
    WindowId RootWindow() override { return kRoot; }
    std::string Title(WindowId window) override;
    std::optional<Rect> FrameRect(WindowId window) override;
    std::optional<WindowId> ActiveWindow() override { return active; }
    // Activating restores a minimised window and makes it the active one.
    void Activate(WindowId window) override;
    std::optional<Bitmap> Icon(WindowId window, int size) override;
};

// Thumbnails of one plain colour per window, renewed when a test says a window changed.
class FakeLiveThumbnails : public LiveThumbnails {
public:
    std::map<WindowId, uint32_t> colours;           // 0xRRGGBB; windows without one show nothing
    std::map<WindowId, std::pair<int, int>> sizes;  // window sizes (default 400 x 300)
    bool began = false;
    int ended = 0;
    struct Added {
        WindowId window;
        int maxWidth;
        int maxHeight;
    };
    std::vector<Added> added;

    void Begin() override { began = true; }
    Id Add(WindowId window, int maxWidth, int maxHeight) override;
    const ThumbnailImage& Picture(Id thumbnail) const override;
    void OnChanged(std::function<void(Id)> changed) override { changed_ = std::move(changed); }
    void End() override;
    // The window now shows `colour`: its thumbnails are renewed.
    void Change(WindowId window, uint32_t colour);

private:
    ThumbnailImage Render(WindowId window, int maxWidth, int maxHeight) const;
    std::function<void(Id)> changed_;
    std::map<Id, ThumbnailImage> pictures_;
    ThumbnailImage none_;
};

// A hot-key that a test presses; `refuse` makes registration fail like a key another
// program holds.
class FakeGlobalHotkey : public GlobalHotkey {
public:
    bool refuse = false;
    bool refuseRelease = false;
    bool registered = false;
    int registrations = 0;

    bool Register() override;
    bool Unregister() override;
    void OnPressed(std::function<void()> pressed) override { pressed_ = std::move(pressed); }
    // The user presses the key: the handler runs only while it is registered.
    void Press() {
        if (registered && pressed_) {
            pressed_();
        }
    }

private:
    std::function<void()> pressed_;
};

}  // namespace quill::fake
