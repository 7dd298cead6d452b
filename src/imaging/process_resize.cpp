#include "imaging/process_resize.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "imaging/bmp_codec.h"
#include "imaging/capture_naming.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "imaging/resample.h"
#include "imaging/temp_folder.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/paths.h"

namespace quill {

namespace {

namespace fs = std::filesystem;
using Encoding = ResizeOptions::Encoding;
using Width = ResizeOptions::Width;

constexpr int kTallBox = 9999;

int64_t SizeOf(const std::string& f) {
    std::error_code ec;
    const auto size = fs::file_size(f, ec);
    if (ec) {
        throw FileError(f, ec.value());
    }
    return static_cast<int64_t>(size);
}

bool SamePath(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) {
        return true;
    }
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// Nothing to do for this file, as the size tests say.
bool LeaveUnchanged(const std::string& f, const ResizeOptions& o) {
    const bool original = o.width == Width::Original;
    if (original && !o.qLower) {
        return true;
    }
    const int64_t size = SizeOf(f);
    if (!original && o.sizeResizeIf && size < ParseKilobyteLimit(o.sizeResizeKB)) {
        return true;
    }
    return o.qLower && size < ParseKilobyteLimit(o.qSize) && original;
}

int TargetWidth(Width width, int own) {
    switch (width) {
        case Width::Max800:
            return 800;
        case Width::Max1200:
            return 1200;
        case Width::Max1600:
            return 1600;
        case Width::Original:
            break;
    }
    return own;
}

class Run {
public:
    Run(const std::string& f, const ResizeOptions& o, const ResizeEnvironment& env)
        : f_(f), o_(o), env_(env) {}

    // Null for a JPEG that cannot be decoded (JpegFailure says why).
    std::shared_ptr<const Bitmap> Load(const std::string& ext, const std::string& tempFolder) {
        env_.setStatus("Optimizing image size for upload...");
        env_.waiter.Pump(std::chrono::milliseconds(0));
        if (env_.decoded != nullptr) {
            if (std::shared_ptr<const Bitmap> picture = env_.decoded->Find(f_)) {
                return picture;
            }
        }
        const auto shared = [](Bitmap picture) {
            return std::make_shared<const Bitmap>(std::move(picture));
        };
        // Raw captures in the program's own temporary folder are large and read once:
        // decoded straight from the page cache.
        if (ext == ".bmp" && f_.starts_with(tempFolder)) {
            return env_.waiter.RunOffThread(
                [&] { return shared(DecodeBmp(MappedFile(f_).bytes())); });
        }
        return env_.waiter.RunOffThread([&]() -> std::shared_ptr<const Bitmap> {
            if (ext == ".bmp") {
                return shared(DecodeBmpFile(f_));
            }
            const FileContents file(f_);
            const std::string_view bytes = file.bytes();
            if (ext == ".png") {
                return shared(DecodePng(bytes));
            }
            try {
                return shared(DecodeJpeg(bytes));
            } catch (const QuillError& e) {
                jpegError_ = e.what();
                return nullptr;
            }
        });
    }

    // After Load gave nothing: why the JPEG could not be decoded.
    ResizeOutcome JpegFailure() const { return ResizeOutcome::Failed(jpegError_); }

    std::shared_ptr<const Bitmap> Resize(const std::shared_ptr<const Bitmap>& picture) {
        const int target = TargetWidth(o_.width, picture->width);
        if (target >= picture->width) {
            return picture;
        }
        return env_.waiter.RunOffThread([&] {
            return std::make_shared<const Bitmap>(FitAndResample(*picture, target, kTallBox));
        });
    }

    // The written file's path, `folder` + `name` + the format's extension or the same name
    // in a folder of its own when that path is taken; or why the encoding failed.
    ResizeOutcome Encode(const Bitmap& picture, const std::string& folder,
                         const std::string& name) {
        Encoding encoding = o_.encoding;
        for (;;) {
            const std::optional<int64_t> limit = FallBackLimit(encoding);
            std::optional<std::string> bytes;
            try {
                bytes = env_.waiter.RunOffThread([&]() -> std::optional<std::string> {
                    if (encoding != Encoding::Png) {
                        return EncodeJpeg(picture, encoding == Encoding::Jpeg100 ? 100 : 85);
                    }
                    // A PNG that will be thrown away is not finished.
                    return limit ? EncodePngWithin(picture, *limit) : EncodePng(picture);
                });
            } catch (const QuillError& e) {
                return ResizeOutcome::Failed(
                    e.what(), ResizeOutcome::Shown::Message,
                    encoding != Encoding::Png ? std::string("Error: ") + e.what() : std::string());
            }
            if (bytes) {
                std::string result = folder + name + (encoding == Encoding::Png ? ".png" : ".jpg");
                // Writing, syncing and removing a large file take longer than a frame: off
                // the window's thread, like the bytes' release.
                const bool kept = env_.waiter.RunOffThread([&] {
                    result = Write(result, *bytes);
                    bytes.reset();
                    if (!o_.qLower || encoding == Encoding::Jpeg85 ||
                        SizeOf(result) <= ParseKilobyteLimit(o_.qSize)) {
                        return true;
                    }
                    RemoveTempFile(result, folder);
                    return false;
                });
                if (kept) {
                    return ResizeOutcome::Done(std::move(result));
                }
            }
            encoding = Encoding::Jpeg85;
        }
    }

private:
    // Writes the processed picture and returns its path. A temporary file, sent and then
    // removed: nothing of the user's is lost with it in a power loss, so it is not forced
    // to disk. The file being processed may be replaced by its new contents; any other file
    // of that name (a capture of the same second still queued) is left alone, and the
    // picture goes to a path of its own under the same name.
    std::string Write(const std::string& path, std::string_view bytes) const {
        if (SamePath(path, f_)) {
            WriteFileAtomic(path, bytes, 0644, Flush::No);
            return path;
        }
        return WriteNewFile(path, bytes, 0644);
    }

    // The size above which a picture in `encoding` falls back to JPEG 85, when that test is
    // reached and its text is a number; an invalid text is reported where it always was,
    // after the file is written.
    std::optional<int64_t> FallBackLimit(Encoding encoding) const {
        if (!o_.qLower || encoding == Encoding::Jpeg85) {
            return std::nullopt;
        }
        try {
            return ParseKilobyteLimit(o_.qSize);
        } catch (const QuillError&) {
            return std::nullopt;
        }
    }

    const std::string& f_;
    const ResizeOptions& o_;
    const ResizeEnvironment& env_;
    std::string jpegError_;
};

}  // namespace

int64_t ParseKilobyteLimit(const std::string& text) {
    int64_t kb = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + (text.starts_with('+') ? 1 : 0), end, kb);
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 1024;
    if (text.empty() || ec != std::errc() || ptr != end || kb > kMax || kb < -kMax) {
        throw QuillError("'" + text + "' is not a valid integer value");
    }
    return kb * 1024;
}

std::string ProcessedBaseName(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    for (const char* ext : {".bmp", ".jpg", ".png"}) {
        if (auto at = name.find(ext); at != std::string::npos) {
            name.erase(at, 4);
        }
    }
    return name;
}

namespace {

// ProcessResize with the failures that any step may meet (files, decoding, limit texts)
// still thrown.
ResizeOutcome Process(const std::string& f, bool deleteOriginal, bool forceConversion,
                      const ResizeOptions& options, const ResizeEnvironment& env) {
    if (!forceConversion && LeaveUnchanged(f, options)) {
        return ResizeOutcome::Done(f);
    }
    const std::string ext = LowerExtension(f);
    if (ext == ".gif") {
        return ResizeOutcome::Done(f);
    }
    if (ext != ".jpg" && ext != ".bmp" && ext != ".png") {
        return ResizeOutcome::Failed("wrong filename: " + ext);
    }
    const std::string folder = env.tempFolder.empty() ? TempFolder() : env.tempFolder;
    Run run(f, options, env);
    std::shared_ptr<const Bitmap> picture = run.Load(ext, folder);
    if (!picture) {
        return run.JpegFailure();
    }
    picture = run.Resize(picture);
    ResizeOutcome result = run.Encode(*picture, folder, ProcessedBaseName(f));
    if (!result.ok()) {
        return result;
    }
    // A PNG decodes to exactly this picture (a JPEG would not).
    if (env.decoded != nullptr && result.path.ends_with(".png")) {
        if (const std::optional<FileIdentity> written = FileIdentity::Of(result.path)) {
            env.decoded->Keep(result.path, *written, picture);
        }
    }
    if (deleteOriginal && !SamePath(result.path, f)) {
        RemoveTempFile(f, folder);
    }
    env.setStatus("image processed");
    return result;
}

}  // namespace

ResizeOutcome ProcessResize(const std::string& f, bool deleteOriginal, bool forceConversion,
                            const ResizeOptions& options, const ResizeEnvironment& env) {
    try {
        return Process(f, deleteOriginal, forceConversion, options, env);
    } catch (const std::exception& e) {
        return ResizeOutcome::Failed(e.what(), ResizeOutcome::Shown::Error);
    }
}

PictureOptimizer::PictureOptimizer(std::function<ResizeOptions()> readOptions, Waiter& waiter,
                                   std::function<void(const std::string&)> setStatus,
                                   DecodedPictureCache* decoded)
    : readOptions_(std::move(readOptions)),
      waiter_(waiter),
      setStatus_(std::move(setStatus)),
      decoded_(decoded) {}

ResizeOutcome PictureOptimizer::ProcessResize(const std::string& f, bool deleteOriginal,
                                              bool forceConversion) {
    std::string folder;
    try {
        folder = TempFolder();
    } catch (const std::exception& e) {
        return ResizeOutcome::Failed(e.what(), ResizeOutcome::Shown::Error);
    }
    const ResizeEnvironment env{waiter_, setStatus_, std::move(folder), decoded_};
    return quill::ProcessResize(f, deleteOriginal, forceConversion, readOptions_(), env);
}

}  // namespace quill
