#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

#include "platform/screen_grabber.h"

namespace quill {

// The screen of an X server, read on a connection of its own (never the toolkit's, so a
// grab neither waits behind nor disturbs the toolkit's requests). Grabs go through MIT-SHM
// into one persistent segment (a memfd handed to the server where SHM 1.2 is offered, else
// a SysV segment), or through plain GetImage when the server refuses shared memory (a
// remote display). The layout comes from RandR 1.5 monitors, read afresh at every call.
class X11ScreenGrabber : public ScreenGrabber {
public:
    enum class Transfer { None, SharedMemoryFd, SharedMemorySysV, GetImage };

    // Connects to `display` (empty: $DISPLAY) at the first call that needs the server, and
    // again after the connection broke.
    explicit X11ScreenGrabber(std::string display = {});
    ~X11ScreenGrabber() override;
    X11ScreenGrabber(const X11ScreenGrabber&) = delete;
    X11ScreenGrabber& operator=(const X11ScreenGrabber&) = delete;

    // The RandR 1.5 monitors; exactly one is primary: the one RandR flags, else the one
    // holding the primary output, else the first. The whole screen as one monitor where
    // RandR 1.5 is missing or names none.
    std::vector<Monitor> Monitors() override;
    // Throws CaptureError for a rectangle outside the screen, a refused grab, or a pixel
    // format other than 32-bit BGRX (depth 24 or 32, LSB first, red 0xff0000, green
    // 0xff00, blue 0xff).
    ScreenPixels Grab(const Rect& rect) override;

    // How the last grab travelled; for tests and benchmarks.
    Transfer LastTransfer() const;
    // Makes every later grab use plain GetImage, as when the server refuses shared memory.
    void DisableSharedMemory();

private:
    struct State;
    State& Connected();

    std::string display_;
    std::unique_ptr<State> state_;
    bool sharedMemoryDisabled_ = false;
};

}  // namespace quill
