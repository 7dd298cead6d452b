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

    // Empty when a message box has reported the failure.
    std::optional<Bitmap> Load(const std::string& ext, const std::string& tempFolder) {
        env_.setStatus("Optimizing image size for upload...");
        env_.waiter.Pump(std::chrono::milliseconds(0));
        // Raw captures in the program's own temporary folder are large and read once:
        // decoded straight from the page cache.
        if (ext == ".bmp" && f_.starts_with(tempFolder)) {
            return env_.waiter.RunOffThread([&] { return DecodeBmp(MappedFile(f_).bytes()); });
        }
        const std::string bytes = env_.waiter.RunOffThread([&] { return ReadFileBytes(f_); });
        if (ext == ".bmp") {
            return env_.waiter.RunOffThread([&] { return DecodeBmp(bytes); });
        }
        if (ext == ".png") {
            return env_.waiter.RunOffThread([&] { return DecodePng(bytes); });
        }
        try {
            return env_.waiter.RunOffThread([&] { return DecodeJpeg(bytes); });
        } catch (const QuillError& e) {
            env_.prompts.ShowMessage(e.what());
            return std::nullopt;
        }
    }

    Bitmap Resize(Bitmap picture) {
        const int target = TargetWidth(o_.width, picture.width);
        if (target >= picture.width) {
            return picture;
        }
        return env_.waiter.RunOffThread([&] { return FitAndResample(picture, target, kTallBox); });
    }

    // The written file's path; empty when a message box has reported the failure.
    std::string Encode(const Bitmap& picture, const std::string& base) {
        Encoding encoding = o_.encoding;
        for (;;) {
            std::string bytes;
            try {
                bytes = env_.waiter.RunOffThread([&] {
                    return encoding == Encoding::Png
                               ? EncodePng(picture)
                               : EncodeJpeg(picture, encoding == Encoding::Jpeg100 ? 100 : 85);
                });
            } catch (const QuillError& e) {
                env_.prompts.ShowMessage(e.what());
                if (encoding != Encoding::Png) {
                    env_.setStatus(std::string("Error: ") + e.what());
                }
                return {};
            }
            std::string result = base + (encoding == Encoding::Png ? ".png" : ".jpg");
            // Writing, syncing and removing a large file take longer than a frame: off the
            // window's thread, like the bytes' release.
            const bool kept = env_.waiter.RunOffThread([&] {
                WriteFileAtomic(result, bytes);
                std::string().swap(bytes);
                if (!o_.qLower || encoding == Encoding::Jpeg85 ||
                    SizeOf(result) <= ParseKilobyteLimit(o_.qSize)) {
                    return true;
                }
                std::remove(result.c_str());
                return false;
            });
            if (kept) {
                return result;
            }
            encoding = Encoding::Jpeg85;
        }
    }

private:
    const std::string& f_;
    const ResizeOptions& o_;
    const ResizeEnvironment& env_;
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

std::string ProcessResize(const std::string& f, bool deleteOriginal, bool forceConversion,
                          const ResizeOptions& options, const ResizeEnvironment& env) {
    if (!forceConversion && LeaveUnchanged(f, options)) {
        return f;
    }
    const std::string ext = LowerExtension(f);
    if (ext == ".gif") {
        return f;
    }
    if (ext != ".jpg" && ext != ".bmp" && ext != ".png") {
        env.prompts.ShowMessage("wrong filename: " + ext);
        return {};
    }
    const std::string folder = env.tempFolder.empty() ? TempFolder() : env.tempFolder;
    Run run(f, options, env);
    std::optional<Bitmap> loaded = run.Load(ext, folder);
    if (!loaded) {
        return {};
    }
    const Bitmap picture = run.Resize(std::move(*loaded));
    loaded.reset();
    std::string result = run.Encode(picture, folder + ProcessedBaseName(f));
    if (result.empty()) {
        return {};
    }
    if (deleteOriginal && !SamePath(result, f)) {
        std::remove(f.c_str());
    }
    env.setStatus("image processed");
    return result;
}

PictureOptimizer::PictureOptimizer(std::function<ResizeOptions()> readOptions, Prompts& prompts,
                                   Waiter& waiter,
                                   std::function<void(const std::string&)> setStatus)
    : readOptions_(std::move(readOptions)),
      prompts_(prompts),
      waiter_(waiter),
      setStatus_(std::move(setStatus)) {}

std::string PictureOptimizer::ProcessResize(const std::string& f, bool deleteOriginal,
                                            bool forceConversion) {
    const ResizeEnvironment env{prompts_, waiter_, setStatus_, TempFolder()};
    return quill::ProcessResize(f, deleteOriginal, forceConversion, readOptions_(), env);
}

}  // namespace quill
