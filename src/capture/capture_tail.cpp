/*
 * Finishes a capture: Run asks the editor when one is set and switched on, then RunEdited
 * re-encodes the file, reports the processed path, stores, previews and queues it according to the
 * mode, and starts the pump.
 */
#include "capture/capture_tail.h"

#include <filesystem>

namespace quill {

namespace {
void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw, so a missing file is ignored.
    std::filesystem::remove(path, ec);
}
}  // namespace

std::optional<std::string> CaptureTail::Edited(const std::string& raw) {
    std::optional<std::string> edited = d_.editor->EditCapture(raw);
    // The raw file is removed on cancel, and also when the editor wrote another file; when it
    // returned raw itself the file is kept to be processed.
    if (!edited || *edited != raw) {
        RemoveQuietly(raw);
    }
    return edited;
}

std::string CaptureTail::Run(const std::string& raw, const std::function<void()>& bringWindowBack,
                             const std::optional<CaptureMode>& then) {
    if (d_.editor == nullptr || !d_.editor->EditsCaptures()) {
        return RunEdited(raw, bringWindowBack, then);
    }
    const std::optional<std::string> picture = Edited(raw);
    if (!picture) {
        if (bringWindowBack) {
            bringWindowBack();
        }
        return {};
    }
    return RunEdited(*picture, bringWindowBack, then,
                     [this](const std::string& processed) { d_.editor->EditProduced(processed); });
}

std::string CaptureTail::RunEdited(const std::string& raw,
                                   const std::function<void()>& bringWindowBack,
                                   const std::optional<CaptureMode>& then,
                                   const Produced& produced) {
    const ResizeOutcome resized = d_.processor.ProcessResize(raw, true, true);
    if (!resized.ok()) {
        // Only a failure shown as an error ends the capture; any other failure is shown and the
        // tail goes on with whatever path came back, possibly empty.
        const bool endsCapture = resized.shown == ResizeOutcome::Shown::Error;
        if (endsCapture && bringWindowBack) {
            bringWindowBack();
        }
        ShowResizeFailure(resized, d_.prompts, d_.setStatus);
        if (endsCapture) {
            return {};
        }
    }
    const std::string& processed = resized.path;
    if (!processed.empty() && produced) {
        produced(processed);
    }
    const CaptureMode mode = then ? *then : d_.window.Mode();
    if (!processed.empty() && mode.capture) {
        const StoreOutcome stored = d_.store.StoreCapture(processed, d_.capturesFolder());
        if (!stored.failure.empty()) {
            d_.prompts.ShowError(stored.failure);
        }
    }
    if (!processed.empty() && !mode.upload) {
        d_.preview.LoadPic(processed);
    }
    if (bringWindowBack) {
        bringWindowBack();
    }
    if (!processed.empty() && mode.upload) {
        d_.uploads.AddFileToList(processed);
    }
    // The pump starts even when nothing was queued, unless an upload already runs.
    if (!d_.uploads.Uploading()) {
        d_.uploads.StartPump();
    }
    return processed;
}

}  // namespace quill
