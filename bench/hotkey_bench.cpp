// F11 to the processed file, under a real X server ($DISPLAY, with a window manager): a
// full-screen 1920 x 1080 window of screenshot-like content is active, F11 is grabbed, and
// `xdotool key F11` presses it. Measured from the press reaching the program to the PNG in
// the temporary folder (the active window's frame grabbed, written as the raw bitmap, read
// back and encoded); the capture timer's 250 ms come on top. Baseline in the same
// iteration: our PNG encoder alone on the same picture.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/raw_capture_file.h"
#include "capture/window_capture.h"
#include "child_process.h"
#include "imaging/capture_naming.h"
#include "imaging/png_codec.h"
#include "imaging/process_resize.h"
#include "platform/waiter.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_global_hotkey.h"
#include "platform/x11/x11_screen_grabber.h"
#include "platform/x11/x11_window_system.h"
#include "screenshot_picture.h"

namespace quill::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Spawns a command and waits for it to exit. A failed spawn returns at once.
void RunToEnd(std::vector<std::string> args) {
    const pid_t pid = Spawn(std::move(args));
    if (pid > 0) {
        ::waitpid(pid, nullptr, 0);
    }
}

// Paints `picture` into `window` from a connection of our own, in bands of rows.
void Paint(X11Connection& x, xcb_window_t window, const Bitmap& picture) {
    const xcb_gcontext_t gc = xcb_generate_id(x.get());
    xcb_create_gc(x.get(), gc, window, 0, nullptr);
    std::vector<uint8_t> band;
    // Bands of 32 rows keep each request at 1920 x 32 x 4 = 245,760 bytes.
    constexpr int kRows = 32;
    for (int top = 0; top < picture.height; top += kRows) {
        const int rows = std::min(kRows, picture.height - top);
        // Four bytes per pixel for the 24-bit Z-pixmap; the fourth byte stays 0.
        band.assign(static_cast<size_t>(picture.width) * rows * 4, 0);
        for (int y = 0; y < rows; ++y) {
            const uint8_t* in = picture.Row(top + y);
            uint8_t* out = band.data() + static_cast<size_t>(y) * picture.width * 4;
            for (int px = 0; px < picture.width; ++px, in += 3, out += 4) {
                // The first and third channels swap places as each pixel is copied.
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
        xcb_put_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                      static_cast<uint16_t>(picture.width), static_cast<uint16_t>(rows), 0,
                      static_cast<int16_t>(top), 0, 24, static_cast<uint32_t>(band.size()),
                      band.data());
    }
    xcb_free_gc(x.get(), gc);
    // The round-trip blocks until the server has handled all the requests above, so the window is
    // painted when `Paint` returns. The reply is freed unread.
    std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
}

void HotkeyToProcessedFile(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X server ($DISPLAY) with a window manager");
        return;
    }
    X11Connection x;
    X11WindowSystem windows(x);
    X11ScreenGrabber grabber;
    X11GlobalHotkey hotkey(x);
    const Bitmap picture = ScreenshotPicture(kWidth, kHeight, Content::Mixed);
    const pid_t window = Spawn({QUILL_TEST_WINDOW_PATH, "--geometry", "1920x1080+0+0", "--color",
                                "808080", "--title", "Benchmark window", "--undecorated"});
    std::optional<WindowId> id;
    // Looks for the window by its title every 50 ms, up to 200 times (10 s).
    for (int i = 0; i < 200 && !id; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const StackedWindow& w : windows.StackedWindows()) {
            if (w.title == "Benchmark window") {
                id = w.id;
            }
        }
    }
    if (!id) {
        state.SkipWithError("the benchmark window did not come up");
        End(window);
        return;
    }
    // With `--sync`, xdotool returns only once the window is active, so the capture finds it as
    // the active window.
    RunToEnd({"xdotool", "windowactivate", "--sync", std::to_string(*id)});
    Paint(x, *id, picture);

    SleepingWaiter waiter;
    const std::string folder = TempFolder();
    const ResizeEnvironment env{waiter, [](const std::string&) {}, folder};
    ResizeOptions png;
    png.qLower = false;  // PNG, as the user chose
    bool pressed = false;
    Clock::time_point pressedAt;
    // The callback runs inside `WaitAndDispatch` on this thread. It only records that the key came
    // and when.
    hotkey.OnPressed([&] {
        pressed = true;
        pressedAt = Clock::now();
    });
    double ours = 0.0;
    double encoderAlone = 0.0;
    size_t bytes = 0;
    int size[2] = {0, 0};
    for (auto _ : state) {
        pressed = false;
        // F11 is grabbed only while one press is awaited and released right after.
        hotkey.Register();
        const pid_t key = Spawn({"xdotool", "key", "F11"});
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!pressed && Clock::now() < deadline) {
            x.WaitAndDispatch(std::chrono::milliseconds(20));
        }
        hotkey.Unregister();
        // The xdotool process is reaped before the benchmark stops.
        if (!pressed) {
            ::waitpid(key, nullptr, 0);
            state.SkipWithError("F11 did not arrive");
            break;
        }
        const std::optional<WindowShot> shot = CaptureActiveWindow(windows, grabber);
        if (!shot) {
            ::waitpid(key, nullptr, 0);
            state.SkipWithError("no active window");
            break;
        }
        const std::string raw = folder + "bench ~ Benchmark window.bmp";
        const std::string written =
            WriteRawCapture(raw, shot->pixels, {0, 0, shot->pixels.width, shot->pixels.height});
        // `t` is taken after processing returns, so it covers the capture, the raw write, the
        // read-back and the encode, counted from the press.
        const std::string result = ProcessResize(written, true, true, png, env).path;
        const double t = std::chrono::duration<double>(Clock::now() - pressedAt).count();
        // xdotool's own key release and exit are not the program's work.
        ::waitpid(key, nullptr, 0);
        // Size and bytes are overwritten each iteration, so the counters show the last one.
        size[0] = shot->pixels.width;
        size[1] = shot->pixels.height;
        bytes = std::filesystem::file_size(result);
        // The result is deleted so the next iteration writes a fresh file.
        std::filesystem::remove(result);
        // The encoder is timed outside `t`, so it adds nothing to the reported iteration time.
        const auto encodeStart = Clock::now();
        benchmark::DoNotOptimize(EncodePng(picture).data());
        encoderAlone += std::chrono::duration<double>(Clock::now() - encodeStart).count();
        ours += t;
        // With manual time, this value is the iteration's reported time.
        state.SetIterationTime(t);
    }
    End(window);
    const double n = static_cast<double>(state.iterations());
    state.counters["after_timer_ms"] = 1000.0 * ours / n;
    // The capture timer's fixed 250 ms is added to the measured mean.
    state.counters["with_timer_ms"] = 250.0 + 1000.0 * ours / n;
    state.counters["encoder_ms"] = 1000.0 * encoderAlone / n;
    // For example, 3.0 s measured over the iterations against 1.0 s for the encoder alone gives a
    // ratio of 3.
    state.counters["ratio_to_encoder"] = ours / encoderAlone;
    state.counters["width"] = size[0];
    state.counters["height"] = size[1];
    state.counters["bytes"] = static_cast<double>(bytes);
}
// `UseManualTime` makes the times passed to `SetIterationTime` the reported figures, rather than
// the wall time of the loop.
BENCHMARK(HotkeyToProcessedFile)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill::bench

BENCHMARK_MAIN();
