#pragma once

#include <functional>
#include <string>

#include "imaging/decoded_picture_cache.h"
#include "imaging/size_optimizer.h"
#include "platform/waiter.h"

namespace quill {

// The "Image Resizing" and "Quality (All Modes)" options, as read when a file is processed.
struct ResizeOptions {
    enum class Width { Original, Max800, Max1200, Max1600 };  // SizeOriginal, Size800, ...
    enum class Encoding { Png, Jpeg100, Jpeg85 };             // QPNG, QJpeg100, QJpeg85

    Width width = Width::Original;
    bool sizeResizeIf = false;         // resize only above sizeResizeKB
    std::string sizeResizeKB = "500";  // edit text, parsed only when its test is reached
    Encoding encoding = Encoding::Png;
    bool qLower = true;         // fall back to JPEG 85 above qSize
    std::string qSize = "500";  // edit text, parsed only when its test is reached
};

// What ProcessResize talks to: the status label, and the waiter that keeps the window alive
// while the picture work runs on a worker thread.
struct ResizeEnvironment {
    Waiter& waiter;
    std::function<void(const std::string&)> setStatus;
    std::string tempFolder;  // ends in "/"; empty: TempFolder()
    // Where the preview left the picture it decoded, and where a PNG written is left for the
    // steps after (its pixels are the picture's); null: always decode.
    DecodedPictureCache* decoded = nullptr;
};

// Resizes and re-encodes the picture `f` as the options say, into the temporary folder.
// Returns the path to use from now on: the new file, or `f` itself when nothing needs doing
// (or for a GIF). Every failure comes back in the outcome, to be shown by the caller (see
// ResizeOutcome::Shown); nothing is thrown. `deleteOriginal` removes `f` once a copy under
// another path is written; `forceConversion` skips the file-size tests.
ResizeOutcome ProcessResize(const std::string& f, bool deleteOriginal, bool forceConversion,
                            const ResizeOptions& options, const ResizeEnvironment& env);

// A limit edit's text in bytes (whole kilobytes times 1024); throws QuillError naming the
// text when it is not a whole number.
int64_t ParseKilobyteLimit(const std::string& text);

// The processed file's name without extension: the source file name with its first ".bmp",
// then first ".jpg", then first ".png" removed (exact letter case).
std::string ProcessedBaseName(const std::string& path);

// ProcessResize bound to its surroundings, for the upload dispatcher and the capture tail:
// the options are read afresh at every call.
class PictureOptimizer : public SizeOptimizer {
public:
    // `decoded`: the pictures the preview decoded (see ResizeEnvironment).
    PictureOptimizer(std::function<ResizeOptions()> readOptions, Waiter& waiter,
                     std::function<void(const std::string&)> setStatus,
                     DecodedPictureCache* decoded = nullptr);
    ResizeOutcome ProcessResize(const std::string& f, bool deleteOriginal,
                                bool forceConversion) override;

private:
    std::function<ResizeOptions()> readOptions_;
    Waiter& waiter_;
    std::function<void(const std::string&)> setStatus_;
    DecodedPictureCache* decoded_;
};

}  // namespace quill
