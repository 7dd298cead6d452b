#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/window_system.h"

namespace quill {

// A scaled picture of a window: 32 bits a pixel, bytes blue, green, red, 0xff; rows packed
// top to bottom. Empty (0 x 0) while the window shows nothing (minimised, gone).
struct ThumbnailImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgrx;

    bool Empty() const { return width < 1 || height < 1; }
};

// Live, scaled pictures of windows (frame and title bar included) for the window picker.
// A session runs from Begin to End; pictures follow the windows' changes meanwhile.
class LiveThumbnails {
public:
    using Id = int;
    virtual ~LiveThumbnails() = default;
    // Starts a session. Windows' pictures become readable, also those covered by others.
    virtual void Begin() = 0;
    // A thumbnail of `window`, scaled to fit within maxWidth x maxHeight with its shape
    // kept. The desktop's root window gives the screen as it was when it was added.
    virtual Id Add(WindowId window, int maxWidth, int maxHeight) = 0;
    // The thumbnail's latest picture.
    virtual const ThumbnailImage& Picture(Id thumbnail) const = 0;
    // `changed` runs each time a thumbnail's picture was renewed; one handler, a later call
    // replaces the earlier one.
    virtual void OnChanged(std::function<void(Id)> changed) = 0;
    // Ends the session and undoes what Begin changed. Thumbnails are gone afterwards.
    virtual void End() = 0;
};

// For a desktop that offers no window pictures: every thumbnail stays empty, so the picker
// shows titles only and still picks.
class NoLiveThumbnails : public LiveThumbnails {
public:
    void Begin() override {}
    Id Add(WindowId, int, int) override { return 0; }
    const ThumbnailImage& Picture(Id) const override { return none_; }
    void OnChanged(std::function<void(Id)>) override {}
    void End() override {}

private:
    ThumbnailImage none_;
};

}  // namespace quill
