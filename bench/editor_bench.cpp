// The annotation editor on 4K pictures, each against a baseline in the same run ($DISPLAY:
// an X server, ideally 3840x2160, with a window manager):
//  - EditorFirstPaint: from the raw capture file of a 4K capture (as the mouse release in the
//    cropping wizard leaves it) to the editor's first complete paint: reading the file,
//    the window made, shown and painted. Baseline: a new cropping wizard's first paint over
//    a grab of the screen (both make their window buffers afresh). Goals: at most 150 ms,
//    at most twice the wizard's.
//  - DragRepaint/100 and /fit: a rectangle dragged over the picture, each pointer move to
//    the end of its repaint (max_ms: the slowest move; goal 8 ms). Baseline: repainting the
//    whole view once per move, as a view that does not track what changed would.
//  - TypingRepaint/100 and /fit: a key typed into a text item on the 4K picture (a new line
//    now and then), from the key press to the end of its repaint (max_ms: the slowest key;
//    goal 8 ms on the window's thread). Baseline: repainting the whole view once per key.
//  - Flatten50: 50 items flattened onto a 4K picture (the copy that is the result, the items
//    drawn on it) against a plain copy of the picture. Goal: at most 40 ms.
//  - FlattenCovered/pixelate and /redact: a 4K picture flattened with one pixelation (or
//    one redaction) over all of it but its outermost pixels, against a plain copy of the picture.
//    Goal: at most 20 ms.
//  - PeakMemory: the process's peak resident memory while an editor opens on a decoded 4K
//    picture, draws and flattens, in copies of the decoded picture (goal: at most 2 extra).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "annotate/gui/editor_view.h"
#include "annotate/gui/editor_window.h"
#include "annotate/gui/flatten.h"
#include "capture/grab_area.h"
#include "capture/gui/cropping_wizard.h"
#include "capture/raw_capture_file.h"
#include "display_bench.h"
#include "imaging/bmp_codec.h"
#include "platform/fake/fake_ports.h"
#include "platform/qt/qt_desktop.h"
#include "platform/x11/x11_screen_grabber.h"
#include "screenshot_picture.h"

namespace quill::bench {
namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// Counts the paints a widget receives; a paint counted has ended once processEvents returns.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

    // Runs events until a paint after `before` has ended; false after 5 s.
    bool UntilPaintedAfter(int before) const {
        QElapsedTimer timer;
        timer.start();
        while (count <= before) {
            if (timer.elapsed() > 5000) {
                return false;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        return true;
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

const Bitmap& Picture4k() {
    static const Bitmap picture = ScreenshotPicture(kWidth, kHeight, Content::Mixed);
    return picture;
}

// The raw capture file the wizard's release writes for a 4K capture.
std::string RawCapture4k() {
    const Bitmap& rgb = Picture4k();
    std::vector<uint8_t> bgrx(static_cast<size_t>(kWidth) * kHeight * 4);
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
        bgrx[i * 4] = rgb.pixels[i * 3 + 2];
        bgrx[i * 4 + 1] = rgb.pixels[i * 3 + 1];
        bgrx[i * 4 + 2] = rgb.pixels[i * 3];
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / "editor-bench-capture.bmp").string();
    std::filesystem::remove(path);
    return WriteRawCapture(path, ScreenPixels{bgrx.data(), kWidth, kHeight, kWidth * 4},
                           {0, 0, kWidth, kHeight});
}

struct OpenEditor {
    fake::FakeKeyValueStore store;
    std::unique_ptr<EditorWindow> window;
};

std::unique_ptr<OpenEditor> Open(std::shared_ptr<const Bitmap> picture, Waiter& waiter) {
    auto open = std::make_unique<OpenEditor>();
    open->window = std::make_unique<EditorWindow>(std::move(picture), QStringLiteral("bench"),
                                                  open->store, waiter);
    open->window->PrepareToShow();
    return open;
}

void EditorFirstPaint(benchmark::State& state) {
    if (!HaveDisplay(state)) {
        return;
    }
    QtWaiter waiter;
    const std::string raw = RawCapture4k();
    X11ScreenGrabber grabber;
    const Rect screen = AreaGrabRect(grabber.Monitors(), false);
    double ours = 0.0;
    double wizardTime = 0.0;
    double reading = 0.0;
    double building = 0.0;
    bool painted = true;
    for (auto _ : state) {
        std::unique_ptr<OpenEditor> open;
        const double t = Seconds([&] {
            std::shared_ptr<const Bitmap> picture;
            reading += Seconds([&] {
                picture = std::make_shared<const Bitmap>(
                    waiter.RunOffThread([&] { return DecodeBmpFile(raw); }));
            });
            building += Seconds([&] { open = Open(std::move(picture), waiter); });
            PaintCounter paints(open->window->View().viewport());
            open->window->show();
            painted = paints.UntilPaintedAfter(0) && painted;
        });
        open.reset();
        QApplication::processEvents();

        // A new wizard each time: its first paint, with fresh window buffers as the editor's.
        const ScreenPixels pixels = grabber.Grab(screen);
        auto wizard = std::make_unique<CroppingWizard>(nullptr);
        PaintCounter wizardPaints(wizard->findChild<QWidget*>(QStringLiteral("Image1")));
        wizardTime += Seconds([&] {
            wizard->ShowOverGrab(pixels, screen);
            painted = wizardPaints.UntilPaintedAfter(0) && painted;
        });
        wizard.reset();
        QApplication::processEvents();
        ours += t;
        state.SetIterationTime(t);
    }
    std::filesystem::remove(raw);
    if (!painted) {
        state.SkipWithError("a window did not paint");
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["wizard_ms"] = 1000.0 * wizardTime / n;
    state.counters["reading_ms"] = 1000.0 * reading / n;
    state.counters["building_ms"] = 1000.0 * building / n;
    state.counters["ratio_to_wizard"] = ours / wizardTime;
    state.SetLabel("wizard over " + std::to_string(screen.width) + "x" +
                   std::to_string(screen.height));
}

void Mouse(QWidget* viewport, QEvent::Type type, QPointF at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, viewport->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// An editor on the 4K picture, maximized, at 100% or fit, with its paints counted.
struct ShownEditor {
    std::unique_ptr<OpenEditor> open;
    std::unique_ptr<PaintCounter> paints;
};

ShownEditor ShowEditor(QtWaiter& waiter, bool fit) {
    ShownEditor shown{Open(std::make_shared<const Bitmap>(Picture4k()), waiter), nullptr};
    EditorWindow& window = *shown.open->window;
    window.showMaximized();
    shown.paints = std::make_unique<PaintCounter>(window.View().viewport());
    PaintCounter& paints = *shown.paints;
    paints.UntilPaintedAfter(0);
    EditorView& view = window.View();
    if (fit) {
        view.ZoomToFit();
    } else {
        view.ZoomToActualSize();
    }
    paints.UntilPaintedAfter(paints.count);
    // A user's first drag comes after the window has been on the screen a moment: the X
    // server has taken the window's first full picture by then.
    waiter.Pump(std::chrono::milliseconds(300));
    return shown;
}

void DragRepaint(benchmark::State& state, bool fit) {
    if (!HaveDisplay(state)) {
        return;
    }
    QtWaiter waiter;
    const ShownEditor shown = ShowEditor(waiter, fit);
    EditorWindow& window = *shown.open->window;
    PaintCounter& paints = *shown.paints;
    EditorView& view = window.View();
    window.Session().SetTool(ToolKind::Rectangle);
    QWidget* viewport = view.viewport();
    const QPointF from = view.ToViewport({200, 200});
    Mouse(viewport, QEvent::MouseButtonPress, from);
    double ours = 0.0;
    double slowest = 0.0;
    int slowestStep = 0;
    double whole = 0.0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const QPointF to = from + QPointF(20 + (step * 7) % 600, 15 + (step * 5) % 400);
        const int before = paints.count;
        const double t = Seconds([&] {
            Mouse(viewport, QEvent::MouseMove, to);
            paints.UntilPaintedAfter(before);
        });
        whole += Seconds([&] { viewport->repaint(); });
        ours += t;
        if (t > slowest) {
            slowest = t;
            slowestStep = step;
        }
        state.SetIterationTime(t);
    }
    Mouse(viewport, QEvent::MouseButtonRelease, from);
    const auto n = static_cast<double>(state.iterations());
    state.counters["max_ms"] = 1000.0 * slowest;
    state.counters["max_at"] = slowestStep;
    state.counters["whole_view_ms"] = 1000.0 * whole / n;
    state.counters["speedup"] = whole / ours;
    state.SetLabel("zoom " + std::to_string(qRound(view.Zoom() * 100)) + "%");
}

void TypeKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void TypingRepaint(benchmark::State& state, bool fit) {
    if (!HaveDisplay(state)) {
        return;
    }
    QtWaiter waiter;
    const ShownEditor shown = ShowEditor(waiter, fit);
    EditorWindow& window = *shown.open->window;
    PaintCounter& paints = *shown.paints;
    EditorView& view = window.View();
    window.Session().SetTool(ToolKind::Text);
    QWidget* viewport = view.viewport();
    const QPointF at = view.ToViewport({300, 300});
    Mouse(viewport, QEvent::MouseButtonPress, at);
    Mouse(viewport, QEvent::MouseButtonRelease, at);
    paints.UntilPaintedAfter(paints.count);
    double ours = 0.0;
    double slowest = 0.0;
    double whole = 0.0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const bool newLine = step % 40 == 0;
        const QString text = newLine ? QStringLiteral("\r") : QString(QChar(u'a' + step % 26));
        const int before = paints.count;
        const double t = Seconds([&] {
            TypeKey(&view, newLine ? Qt::Key_Return : Qt::Key_A + step % 26, text);
            paints.UntilPaintedAfter(before);
        });
        whole += Seconds([&] { viewport->repaint(); });
        ours += t;
        slowest = std::max(slowest, t);
        state.SetIterationTime(t);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["max_ms"] = 1000.0 * slowest;
    state.counters["whole_view_ms"] = 1000.0 * whole / n;
    state.counters["speedup"] = whole / ours;
    state.counters["characters"] = static_cast<double>(
        window.Session().Items().empty() ? 0 : window.Session().Items().back().text.size());
    state.SetLabel("zoom " + std::to_string(qRound(view.Zoom() * 100)) + "%");
}

// Fifty items of every kind spread over the picture.
void Draw50(EditorSession& session) {
    const std::vector<ToolKind> tools = {ToolKind::Rectangle, ToolKind::Ellipse,
                                         ToolKind::Line,      ToolKind::Arrow,
                                         ToolKind::Pen,       ToolKind::Highlighter};
    for (int i = 0; i < 50; ++i) {
        const Point from{100 + (i * 373) % 3400, 100 + (i * 211) % 1800};
        const Point to{from.x + 150 + (i % 5) * 40, from.y + 90 + (i % 3) * 30};
        if (i % 10 == 9) {
            session.SetTool(ToolKind::Text);
            session.Press({from});
            session.Release({from});
            session.Type("Step " + std::to_string(i) + ": look here");
            session.SetTool(ToolKind::Select);
            continue;
        }
        session.SetTool(tools[static_cast<size_t>(i) % tools.size()]);
        session.Press({from});
        session.Move({{(from.x + to.x) / 2, to.y}});
        session.Move({to});
        session.Release({to});
    }
}

// Flattening `session` each iteration, against a plain copy of `picture`.
void TimeFlatten(benchmark::State& state, const EditorSession& session, const Bitmap& picture) {
    double ours = 0.0;
    double copy = 0.0;
    for (auto _ : state) {
        const double t = Seconds([&] { benchmark::DoNotOptimize(Flatten(session).pixels.data()); });
        copy += Seconds([&] { benchmark::DoNotOptimize(Bitmap(picture).pixels.data()); });
        ours += t;
        state.SetIterationTime(t);
    }
    state.counters["items"] = static_cast<double>(session.Items().size());
    state.counters["copy_ms"] = 1000.0 * copy / static_cast<double>(state.iterations());
    state.counters["ratio_to_copy"] = ours / copy;
}

void Flatten50(benchmark::State& state) {
    auto picture = std::make_shared<const Bitmap>(Picture4k());
    QtTextMetrics metrics;
    EditorSession session(picture, ToolSettings(), metrics);
    Draw50(session);
    TimeFlatten(state, session, *picture);
}

void FlattenCovered(benchmark::State& state, ToolKind tool) {
    auto picture = std::make_shared<const Bitmap>(Picture4k());
    QtTextMetrics metrics;
    EditorSession session(picture, ToolSettings(), metrics);
    session.SetTool(tool);
    // All but the picture's outermost pixels: a pixelation reads its blocks from those.
    session.Press({{1, 1}});
    session.Move({{kWidth / 2, kHeight / 2}});
    session.Release({{kWidth - 1, kHeight - 1}});
    TimeFlatten(state, session, *picture);
}

// The process's resident memory and its peak since the last reset, in bytes.
size_t StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::stoull(line.substr(std::strlen(field))) * 1024;
        }
    }
    return 0;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void PeakMemory(benchmark::State& state) {
    if (!HaveDisplay(state)) {
        return;
    }
    QtWaiter waiter;
    double extra = 0.0;
    for (auto _ : state) {
        auto picture = std::make_shared<const Bitmap>(Picture4k());
        const double pictureBytes = static_cast<double>(picture->pixels.size());
        QApplication::processEvents();
        ResetPeak();
        const size_t before = StatusBytes("VmRSS:");
        {
            auto open = Open(picture, waiter);
            picture.reset();
            open->window->show();
            PaintCounter paints(open->window->View().viewport());
            paints.UntilPaintedAfter(0);
            Draw50(open->window->Session());
            open->window->View().ZoomToActualSize();
            paints.UntilPaintedAfter(paints.count);
            open->window->Done();
            benchmark::DoNotOptimize(open->window->TakeResult());
        }
        const size_t peak = StatusBytes("VmHWM:");
        extra = static_cast<double>(peak - before) / pictureBytes;
        state.SetIterationTime(1.0);
    }
    state.counters["extra_copies"] = extra;
}

BENCHMARK(EditorFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK_CAPTURE(DragRepaint, 100, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK_CAPTURE(DragRepaint, fit, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK_CAPTURE(TypingRepaint, 100, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK_CAPTURE(TypingRepaint, fit, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);
BENCHMARK(Flatten50)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK_CAPTURE(FlattenCovered, pixelate, ToolKind::Pixelate)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(FlattenCovered, redact, ToolKind::Redact)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK(PeakMemory)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace quill::bench

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
