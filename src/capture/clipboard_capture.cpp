/*
 * Reads the clipboard's picture and rejects a missing or zero-sized one with a message. Otherwise
 * it writes the picture as a BMP capture file off the calling thread, hands the written path to
 * the capture tail and returns the tail's result.
 */
#include "capture/clipboard_capture.h"

#include "capture/raw_capture_file.h"
#include "imaging/bmp_codec.h"

namespace quill {

std::string ClipboardCapture::ProcessClipboardPaste(const CaptureRequest& request) {
    std::optional<Bitmap> picture;
    if (d_.clipboard.HasImage()) {
        picture = d_.clipboard.Image();
    }
    if (!picture) {
        d_.prompts.ShowMessage("Clipboard error");
        return {};
    }
    if (picture->width < 1 || picture->height < 1) {
        d_.prompts.ShowMessage("Capture Error");
        return {};
    }
    const std::string path =
        d_.namer.MakeCaptureFileName("Clipboard", ".bmp", d_.settings().naming);
    const std::string written =
        d_.waiter.RunOffThread([&] { return WriteCaptureFile(path, EncodeBmp(*picture)); });
    d_.namer.CaptureWritten(path);
    // Frees the picture before the tail runs, so its pixels are not held through the tail's work.
    picture.reset();
    return d_.tail.Run(written, {}, request.then);
}

}  // namespace quill
