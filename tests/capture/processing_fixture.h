#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "capture/capture_settings.h"
#include "capture/capture_tail.h"
#include "fakes/capture_fakes.h"
#include "fixtures/user_dirs.h"
#include "imaging/capture_naming.h"
#include "imaging/png_codec.h"
#include "imaging/process_resize.h"
#include "platform/fake/fake_ports.h"
#include "platform/waiter.h"

namespace quill::testing {

// The real re-encoding, logged like the other calls.
class OptimizerProcessor : public SizeOptimizer {
public:
    OptimizerProcessor(PictureOptimizer& optimizer, CallLog& log)
        : optimizer_(optimizer), log_(log) {}
    ResizeOutcome ProcessResize(const std::string& path, bool deleteOriginal,
                                bool forceConversion) override {
        log_.Add("process");
        return optimizer_.ProcessResize(path, deleteOriginal, forceConversion);
    }

private:
    PictureOptimizer& optimizer_;
    CallLog& log_;
};

// A capture routine's surroundings with the real naming and re-encoding (PNG, original
// size) in a private temporary folder, and recording fakes for the rest of the program.
class ProcessingFixture : public UserDirsTest {
protected:
    static constexpr LocalDateTime kMoment{2011, 3, 13, 14, 5, 9, 123};

    CallLog log_;
    FakeCaptureWindow window_{log_};
    FakeCaptureUploads uploads_{log_};
    FakeCapturePreview preview_{log_};
    fake::FakePrompts prompts_;
    fake::FakeLocale locale_;
    SleepingWaiter waiter_;
    PictureOptimizer optimizer_{[] { return ResizeOptions{}; }, waiter_, [](const std::string&) {}};
    OptimizerProcessor processor_{optimizer_, log_};
    CaptureStore store_{[] { return 1; }};
    CaptureNamer namer_{locale_, dirs_.dataHome() + "/Quillet Uploader/", [] { return kMoment; }};
    CaptureSettings settings_;
    CaptureTail tail_{{window_, uploads_, preview_, processor_, store_,
                       [this] { return settings_.capturesFolder; }, prompts_,
                       [this](const std::string& text) { log_.Add("status:" + text); }}};

    // Files left in the temporary folder, by name.
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(TempFolder())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

}  // namespace quill::testing
