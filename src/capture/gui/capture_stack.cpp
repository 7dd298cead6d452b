#include "capture/gui/capture_stack.h"

#include "platform/guarded.h"

namespace quill {

namespace {
constexpr int kCaptureDelayMs = 250;
}  // namespace

QtCaptureTimer::QtCaptureTimer(std::function<void()> tick) {
    timer_.setSingleShot(true);
    timer_.setInterval(kCaptureDelayMs);
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
}

void QtCaptureTimer::Enable() {
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void QtCaptureTimer::Disable() {
    timer_.stop();
}

CaptureStack::CaptureStack(const Ports& ports, const Collaborators& with)
    : wizard_(ports.pointer),
      namer_(ports.locale, with.appDataFolder),
      store_(ports.prompts, SeededCaptureRandom()),
      tail_({with.window, with.uploads, with.preview, with.processor, store_,
             [settings = with.settings] { return settings().capturesFolder; }}),
      area_({ports.grabber, wizard_, with.window, ports.prompts, ports.waiter, namer_, tail_,
             with.settings}),
      clipboard_({ports.clipboard, ports.prompts, ports.waiter, namer_, tail_, with.settings}),
      timer_([this, &prompts = ports.prompts] { Guarded(prompts, [this] { flow_.Tick(); }); }),
      flow_({ports.prompts,
             with.window,
             with.uploads,
             timer_,
             {[this] { area_.ProcessScreenCap(); },
              [this] { clipboard_.ProcessClipboardPaste(); }}}) {}

}  // namespace quill
