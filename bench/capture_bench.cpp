// Capture against its baselines, each pair alternating in every iteration of the same run so
// a busy machine slows both alike ("speedup" is the baseline's time over ours):
//  - GrabVsQt: the whole screen through X11ScreenGrabber (MIT-SHM) against Qt's
//    QScreen::grabWindow(0). Runs on $DISPLAY; the screen's size is in the label (start Xvfb
//    at 1920x1080 and at 3840x2160 for the two sizes).
//  - Lighten: LightenBgrx (what the wizard shows) and LightenBitmap on a 4K picture against
//    the plain per-byte formula.
//  - WizardOnScreen: from the capture timer's tick (layout, grab, lighten, show) until the
//    lightened picture is on the X server's screen, against the same with Qt's own tools
//    (grabWindow, a white veil painted over, a frameless label).
//  - ReleaseToPng: from the mouse release (raw file written, read back, encoded as PNG into
//    the temporary folder) against our PNG encoder alone on the same 4K mixed picture.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "capture/grab_area.h"
#include "capture/gui/cropping_wizard.h"
#include "capture/lighten.h"
#include "capture/raw_capture_file.h"
#include "display_bench.h"
#include "imaging/capture_naming.h"
#include "imaging/png_codec.h"
#include "imaging/process_resize.h"
#include "platform/x11/x11_screen_grabber.h"
#include "screenshot_picture.h"

namespace quill::bench {
namespace {

void GrabVsQt(benchmark::State& state) {
    if (!HaveDisplay(state)) {
        return;
    }
    X11ScreenGrabber grabber;
    const Rect whole = VirtualDesktop(grabber.Monitors());
    QScreen* screen = QGuiApplication::primaryScreen();
    double ours = 0.0;
    double qt = 0.0;
    for (auto _ : state) {
        const double t = Seconds([&] { benchmark::DoNotOptimize(grabber.Grab(whole).data); });
        qt += Seconds([&] { benchmark::DoNotOptimize(screen->grabWindow(0).cacheKey()); });
        ours += t;
        state.SetIterationTime(t);
    }
    state.counters["speedup"] = qt / ours;
    state.counters["qt_ms"] = 1000.0 * qt / static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(whole.width) + "x" + std::to_string(whole.height) +
                   (grabber.LastTransfer() == X11ScreenGrabber::Transfer::SharedMemoryFd
                        ? " shm-fd"
                        : " other"));
}

// 4K BGRX pixels of a screenshot-like picture.
const std::vector<uint8_t>& Bgrx4k() {
    static const std::vector<uint8_t> pixels = [] {
        const Bitmap rgb = ScreenshotPicture(3840, 2160, Content::Mixed);
        std::vector<uint8_t> out(static_cast<size_t>(rgb.width) * rgb.height * 4);
        for (size_t i = 0; i < static_cast<size_t>(rgb.width) * rgb.height; ++i) {
            out[i * 4] = rgb.pixels[i * 3 + 2];
            out[i * 4 + 1] = rgb.pixels[i * 3 + 1];
            out[i * 4 + 2] = rgb.pixels[i * 3];
            out[i * 4 + 3] = 0;
        }
        return out;
    }();
    return pixels;
}

void PlainLighten(const uint8_t* src, uint8_t* dst, size_t bytes, int amount) {
    for (size_t i = 0; i < bytes; ++i) {
        dst[i] = static_cast<uint8_t>(src[i] + ((255 - src[i]) * amount) / 255);
    }
}

void LightenBgrx4k(benchmark::State& state) {
    const std::vector<uint8_t>& source = Bgrx4k();
    std::vector<uint8_t> out(source.size());
    std::vector<uint8_t> plain(source.size());
    double ours = 0.0;
    double baseline = 0.0;
    for (auto _ : state) {
        const double t = Seconds(
            [&] { LightenBgrx(source.data(), 3840 * 4, 3840, 2160, out.data(), 3840 * 4, 150); });
        baseline += Seconds([&] { PlainLighten(source.data(), plain.data(), source.size(), 150); });
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(plain.data());
        ours += t;
        state.SetIterationTime(t);
    }
    state.counters["speedup"] = baseline / ours;
    state.counters["plain_ms"] = 1000.0 * baseline / static_cast<double>(state.iterations());
}

void LightenBitmap4k(benchmark::State& state) {
    const Bitmap picture = ScreenshotPicture(3840, 2160, Content::Mixed);
    Bitmap ours = picture;
    Bitmap plain = picture;
    double oursTime = 0.0;
    double baseline = 0.0;
    for (auto _ : state) {
        const double t = Seconds([&] { LightenBitmap(ours, 150); });
        baseline += Seconds([&] {
            PlainLighten(plain.pixels.data(), plain.pixels.data(), plain.pixels.size(), 150);
        });
        benchmark::DoNotOptimize(ours.pixels.data());
        benchmark::DoNotOptimize(plain.pixels.data());
        oursTime += t;
        state.SetIterationTime(t);
    }
    state.counters["speedup"] = baseline / oursTime;
    state.counters["plain_ms"] = 1000.0 * baseline / static_cast<double>(state.iterations());
}

// 0xRRGGBB of one screen pixel, read on a connection of our own.
class PixelProbe {
public:
    PixelProbe() : c_(xcb_connect(nullptr, nullptr), &xcb_disconnect) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_.get())).data->root;
    }
    uint32_t At(int x, int y) {
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(
                c_.get(),
                xcb_get_image(c_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(x),
                              static_cast<int16_t>(y), 1, 1, ~0u),
                nullptr),
            &std::free);
        if (!image) {
            return 0xffffffff;
        }
        const uint8_t* p = xcb_get_image_data(image.get());
        return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c_;
    xcb_window_t root_;
};

// Runs Qt's events until the screen's pixel at `at` is (or, with `differs`, is no longer)
// `colour`; false after 5 s.
bool UntilPixel(PixelProbe& probe, QPoint at, uint32_t colour, bool differs) {
    QElapsedTimer timer;
    timer.start();
    while ((probe.At(at.x(), at.y()) == colour) == differs) {
        if (timer.elapsed() > 5000) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void WizardOnScreen(benchmark::State& state) {
    if (!HaveDisplay(state)) {
        return;
    }
    X11ScreenGrabber grabber;
    PixelProbe probe;
    const Rect whole = VirtualDesktop(grabber.Monitors());
    const QPoint at(whole.width / 2, whole.height / 2);
    const uint32_t desktop = probe.At(at.x(), at.y());
    double ours = 0.0;
    double baseline = 0.0;
    bool shown = true;
    // One wizard for all captures, as the program keeps it.
    std::unique_ptr<CroppingWizard> wizard;
    double first = 0.0;
    for (auto _ : state) {
        const double t = Seconds([&] {
            const Rect rect = AreaGrabRect(grabber.Monitors(), false);
            const ScreenPixels pixels = grabber.Grab(rect);
            if (!wizard) {
                wizard = std::make_unique<CroppingWizard>(nullptr);
            }
            wizard->ShowOverGrab(pixels, rect);
            shown = shown && UntilPixel(probe, at, desktop, true);
        });
        wizard->hide();
        shown = shown && UntilPixel(probe, at, desktop, false);

        std::unique_ptr<QLabel> label;
        baseline += Seconds([&] {
            QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
            QPainter veil(&shot);
            veil.fillRect(shot.rect(), QColor(255, 255, 255, 150));
            veil.end();
            label = std::make_unique<QLabel>();
            label->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            label->setPixmap(shot);
            label->setGeometry(whole.x, whole.y, whole.width, whole.height);
            label->show();
            shown = shown && UntilPixel(probe, at, desktop, true);
        });
        label.reset();
        shown = shown && UntilPixel(probe, at, desktop, false);
        (first == 0.0 ? first : ours) += t;
        state.SetIterationTime(t);
    }
    if (!shown) {
        state.SkipWithError("the window did not reach the screen");
    }
    // The first showing makes the window's buffers (fresh memory); later ones reuse them.
    state.counters["first_ms"] = 1000.0 * first;
    state.counters["later_ms"] = 1000.0 * ours / static_cast<double>(state.iterations() - 1);
    ours += first;
    state.counters["speedup"] = baseline / ours;
    state.counters["qt_ms"] = 1000.0 * baseline / static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(whole.width) + "x" + std::to_string(whole.height));
}

void ReleaseToPng(benchmark::State& state) {
    const std::vector<uint8_t>& bgrx = Bgrx4k();
    const ScreenPixels pixels{bgrx.data(), 3840, 2160, 3840 * 4};
    const Bitmap picture = ScreenshotPicture(3840, 2160, Content::Mixed);
    SleepingWaiter waiter;
    const std::string folder = TempFolder();
    const ResizeEnvironment env{waiter, [](const std::string&) {}, folder};
    ResizeOptions png;
    png.qLower = false;  // a PNG at any size, as the user chose PNG
    double ours = 0.0;
    double encoderAlone = 0.0;
    size_t bytes = 0;
    for (auto _ : state) {
        const double t = Seconds([&] {
            const std::string raw = folder + "bench ~ Capture.bmp";
            const std::string written = WriteRawCapture(raw, pixels, {0, 0, 3840, 2160});
            const std::string result = ProcessResize(written, true, true, png, env).path;
            bytes = std::filesystem::file_size(result);
            std::filesystem::remove(result);
        });
        encoderAlone += Seconds([&] { benchmark::DoNotOptimize(EncodePng(picture).data()); });
        ours += t;
        state.SetIterationTime(t);
    }
    state.counters["ratio_to_encoder"] = ours / encoderAlone;
    state.counters["encoder_ms"] = 1000.0 * encoderAlone / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(GrabVsQt)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK(LightenBgrx4k)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(LightenBitmap4k)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(WizardOnScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(ReleaseToPng)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

}  // namespace
}  // namespace quill::bench

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
