// The window picker under a real X server ($DISPLAY, for example Xvfb with openbox) with
// twelve full-screen 1920 x 1080 windows, each covering the others.
//
// PickerFirstPaint: from opening the picker (reading and scaling all twelve thumbnails and
// the desktop on the server) to its first full paint. Its baseline in the same iteration is
// one plain grab of the whole screen (xcb GetImage of the root window), the cost of a single
// screenshot. Measured on the bare server, where a redirected window makes the server
// allocate and fill a pixmap for it, and under a compositing manager (xcompmgr), as most
// X11 desktops run, where those pixmaps exist. Counters for what follows the first paint:
// the server's time to redirect every window for the rest of the session
// (`lasting_redirect_ms`), and the longest another client waits meanwhile for a round trip
// (`other_client_worst_ms`), which is how long a hover could wait then.
// PickerHoverFeedback: from a pointer move onto another cell to that cell painted lit.
// Baseline in the same iteration: repainting the whole picker.
// PickerIdleCpu: CPU time the program spends in one second of its event loop with the picker
// open and nothing on the screen changing.
//
// Qt paints offscreen (QT_QPA_PLATFORM=offscreen); the thumbnails come from the X server.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/gui/window_picker_window.h"
#include "child_process.h"
#include "platform/qt/x11_connection_watch.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_live_thumbnails.h"
#include "platform/x11/x11_window_system.h"

namespace quill::bench {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Twelve windows of distinct colours, full screen, started once for the whole run.
class Desktop {
public:
    Desktop() {
        for (int i = 0; i < 12; ++i) {
            char colour[8];
            std::snprintf(colour, sizeof colour, "%02x%02x%02x", 20 * i, 255 - 20 * i, 90);
            const std::string title = "Window " + std::to_string(i + 1);
            if (const pid_t pid = Spawn({QUILL_TEST_WINDOW_PATH, "--geometry", "1920x1080+0+0",
                                         "--color", colour, "--title", title});
                pid > 0) {
                children_.push_back(pid);
            }
        }
        // Wait until every window is managed.
        X11WindowSystem windows(x_);
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline && Ours(windows) < 12) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Desktop() {
        for (pid_t pid : children_) {
            End(pid);
        }
    }
    X11Connection& Connection() { return x_; }

private:
    static int Ours(X11WindowSystem& windows) {
        int count = 0;
        for (const StackedWindow& w : windows.StackedWindows()) {
            count += w.title.rfind("Window ", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    X11Connection x_;
    std::vector<pid_t> children_;
};

Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

const QRect kScreen(0, 0, 1920, 1080);

// Waits until the server has handled everything sent on `x` so far.
void RoundTrip(X11Connection& x) {
    std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
}

// A compositing manager on $DISPLAY for as long as it lives.
class CompositingManager {
public:
    CompositingManager() : pid_(Spawn({"/usr/bin/xcompmgr"})) {
        // It redirects every window at start; give it the time to.
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ~CompositingManager() { End(pid_); }
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_;
};

void PickerFirstPaint(benchmark::State& state, bool underCompositor) {
    std::optional<CompositingManager> compositor;
    if (underCompositor) {
        compositor.emplace();
        if (!compositor->running()) {
            state.SkipWithError("xcompmgr is not installed");
            return;
        }
    }
    X11Connection& x = TheDesktop().Connection();
    X11WindowSystem windows(x);
    X11LiveThumbnails thumbnails(x);
    X11Connection other;
    double ours = 0.0;
    double baseline = 0.0;
    double lasting = 0.0;
    double otherWorst = 0.0;
    size_t cells = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        double t = 0.0;
        {
            WindowPickerWindow picker(windows, thumbnails, kScreen);
            picker.Start();
            const QImage painted = picker.grab().toImage();
            benchmark::DoNotOptimize(painted.constBits());
            cells = picker.Picker().Cells().size();
            t = Seconds(start);
            const auto lastingStart = Clock::now();
            std::atomic<bool> done{false};
            std::thread pinger([&] {
                while (!done.load()) {
                    const auto pingStart = Clock::now();
                    RoundTrip(other);
                    otherWorst = std::max(otherWorst, Seconds(pingStart));
                }
            });
            do {
                x.WaitAndDispatch(std::chrono::milliseconds(2));
            } while (thumbnails.Redirecting());
            lasting += Seconds(lastingStart);
            done = true;
            pinger.join();
        }
        const auto grabStart = Clock::now();
        XcbReply<xcb_get_image_reply_t> screen(xcb_get_image_reply(
            x.get(),
            xcb_get_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, x.Root(), 0, 0, 1920, 1080, ~0u),
            nullptr));
        baseline += Seconds(grabStart);
        ours += t;
        state.SetIterationTime(t);
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["screen_grab_ms"] = 1000.0 * baseline / static_cast<double>(state.iterations());
    state.counters["ratio_to_grab"] = ours / baseline;
    state.counters["lasting_redirect_ms"] =
        1000.0 * lasting / static_cast<double>(state.iterations());
    state.counters["other_client_worst_ms"] = 1000.0 * otherWorst;
}
BENCHMARK_CAPTURE(PickerFirstPaint, BareServer, false)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PickerFirstPaint, UnderCompositingManager, true)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void Move(QWidget& widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

void PickerHoverFeedback(benchmark::State& state) {
    X11Connection& x = TheDesktop().Connection();
    X11WindowSystem windows(x);
    X11LiveThumbnails thumbnails(x);
    WindowPickerWindow picker(windows, thumbnails, kScreen);
    picker.Start();
    picker.show();
    QApplication::processEvents();
    const Rect a = picker.Picker().Cells()[0].rect;
    const Rect b = picker.Picker().Cells()[5].rect;
    const QRegion cells =
        QRegion(a.x, a.y, a.width, a.height).united(QRect(b.x, b.y, b.width, b.height));
    const QPoint points[] = {{(a.x + a.Right()) / 2, (a.y + a.Bottom()) / 2},
                             {(b.x + b.Right()) / 2, (b.y + b.Bottom()) / 2}};
    double ours = 0.0;
    double baseline = 0.0;
    int i = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Move(picker, points[++i % 2]);
        picker.repaint(cells);
        const double t = Seconds(start);
        const auto fullStart = Clock::now();
        picker.repaint();
        baseline += Seconds(fullStart);
        ours += t;
        state.SetIterationTime(t);
    }
    state.counters["full_repaint_ms"] = 1000.0 * baseline / static_cast<double>(state.iterations());
    state.counters["speedup"] = baseline / ours;
}
BENCHMARK(PickerHoverFeedback)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void PickerIdleCpu(benchmark::State& state) {
    X11Connection& x = TheDesktop().Connection();
    X11WindowSystem windows(x);
    X11LiveThumbnails thumbnails(x);
    WindowPickerWindow picker(windows, thumbnails, kScreen);
    picker.Start();
    picker.show();
    auto cpuSeconds = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    // The program's own event loop drives the X connection, as in the program.
    X11ConnectionWatch watch(x);
    auto runLoop = [](std::chrono::milliseconds duration) {
        QEventLoop loop;
        QTimer::singleShot(duration, &loop, &QEventLoop::quit);
        loop.exec();
    };
    double cpu = 0.0;
    for (auto _ : state) {
        runLoop(std::chrono::milliseconds(500));  // the first refreshes settle
        const double before = cpuSeconds();
        runLoop(std::chrono::seconds(1));
        cpu += cpuSeconds() - before;
    }
    state.counters["cpu_ms_per_s"] = 1000.0 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(PickerIdleCpu)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill::bench

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "picker benchmarks need an X server with a window manager\n");
        return 1;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
