#include "capture/area_capture.h"

#include <algorithm>
#include <filesystem>

#include "capture/grab_area.h"
#include "capture/raw_capture_file.h"

namespace quill {

namespace {

// Puts the main window back on every way out, also when something throws; putting back a
// window that is back already changes nothing.
class PutBackOnExit {
public:
    explicit PutBackOnExit(CaptureWindow& window) : window_(window) {}
    ~PutBackOnExit() {
        try {
            window_.PutBack();
        } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor must not throw
        }
    }
    PutBackOnExit(const PutBackOnExit&) = delete;
    PutBackOnExit& operator=(const PutBackOnExit&) = delete;

private:
    CaptureWindow& window_;
};

class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

// A region given in desktop pixels, in the pixels of the picture grabbed from `grabbed` and
// cut to it; nothing when none of it lies there.
std::optional<Rect> RegionInGrab(const Rect& region, const Rect& grabbed) {
    const Rect cut = Intersection(region, grabbed);
    if (cut.Empty()) {
        return std::nullopt;
    }
    return Rect{cut.x - grabbed.x, cut.y - grabbed.y, cut.width, cut.height};
}

}  // namespace

std::string AreaCapture::ProcessScreenCap(const CaptureRequest& request) {
    if (running_) {
        return {};
    }
    RunningFlag running(running_);
    PutBackOnExit putBack(d_.window);
    ScreenPixels picture;
    Rect where;
    try {
        where = AreaGrabRect(d_.grabber.Monitors(), d_.settings().usePrimaryMonitor);
        picture = d_.grabber.Grab(where);
    } catch (const CaptureError& e) {
        d_.window.PutBack();
        d_.prompts.ShowMessage(std::string("Capture Error: ") + e.what());
        return {};
    }
    const std::optional<Rect> crop = request.region ? RegionInGrab(*request.region, where)
                                                    : d_.wizard.SelectArea(picture, where);
    d_.window.PutBack();
    if (!crop) {
        return {};
    }
    const std::string raw = Crop(picture, *crop);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(raw, ec)) {
        return {};
    }
    return d_.tail.Run(raw, {}, request.then);
}

std::string AreaCapture::Crop(const ScreenPixels& picture, const Rect& crop) {
    const std::string path = d_.namer.MakeCaptureFileName("Capture", ".bmp", d_.settings().naming);
    std::string written =
        d_.waiter.RunOffThread([&] { return WriteRawCapture(path, picture, crop); });
    d_.namer.CaptureWritten(path);
    return written;
}

}  // namespace quill
