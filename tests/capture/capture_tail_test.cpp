#include "capture/capture_tail.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/capture_fakes.h"
#include "fixtures/user_dirs.h"
#include "platform/fake/fake_ports.h"
#include "support/file_io.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class CaptureTailTest : public testing::UserDirsTest {
protected:
    testing::CallLog log_;
    testing::FakeCaptureWindow window_{log_};
    testing::FakeCaptureUploads uploads_{log_};
    testing::FakeCapturePreview preview_{log_};
    testing::RenamingProcessor processor_{log_};
    fake::FakePrompts prompts_;
    CaptureStore store_{[] { return 7; }};
    std::string captures_ = dirs_.root() + "/Captures/";
    testing::FakeCaptureEditor editor_{log_};
    CaptureTail tail_{{window_, uploads_, preview_, processor_, store_,
                       [this] { return captures_; }, prompts_,
                       [this](const std::string& text) { log_.Add("status:" + text); }, &editor_}};

    std::string Raw() { return WriteTempFile("shot.bmp", "raw"); }
    std::string Png() const { return dirs_.tempDir() + "/shot.png"; }
};

// The mode table: what is stored, previewed and queued; the pump starts in every mode.
TEST_F(CaptureTailTest, ModesDecideStorePreviewAndQueue) {
    struct Case {
        const char* name;
        CaptureMode mode;
        bool stored;
        bool previewed;
        bool queued;
    };
    for (const Case& c : {Case{"CaptureAndUpload", {true, true}, true, false, true},
                          Case{"OnlyCapture", {true, false}, true, true, false},
                          Case{"OnlyUpload", {false, true}, false, false, true}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(captures_);
        log_.calls.clear();
        window_.mode = c.mode;
        EXPECT_EQ(tail_.Run(Raw()), Png());
        EXPECT_FALSE(fs::exists(dirs_.tempDir() + "/shot.bmp"));
        EXPECT_TRUE(fs::exists(Png())) << "the processed file stays where it is";
        EXPECT_EQ(fs::exists(captures_ + "shot.png"), c.stored);
        std::vector<std::string> expected = {"process:" + dirs_.tempDir() +
                                             "/shot.bmp delete force"};
        if (c.previewed) {
            expected.push_back("preview:" + Png());
        }
        if (c.queued) {
            expected.push_back("queue:" + Png());
        }
        expected.push_back("pump");
        EXPECT_EQ(log_.calls, expected);
    }
}

// A request that fixed what follows it is followed as it was made, whatever the mode buttons
// say when the capture ends.
TEST_F(CaptureTailTest, RequestsOwnModeWinsOverTheButtons) {
    window_.mode = {false, true};
    EXPECT_EQ(tail_.Run(Raw(), {}, CaptureMode{true, false}), Png());
    EXPECT_TRUE(fs::exists(captures_ + "shot.png"));
    EXPECT_EQ(preview_.shown, std::vector<std::string>{Png()});
    EXPECT_TRUE(uploads_.queued.empty());
}

TEST_F(CaptureTailTest, WindowComesBackBetweenPreviewAndQueue) {
    window_.mode = {true, false};
    tail_.Run(Raw(), [this] { log_.Add("window back"); });
    window_.mode = {false, true};
    tail_.Run(Raw(), [this] { log_.Add("window back"); });
    EXPECT_EQ(log_.calls[1], "preview:" + Png());
    EXPECT_EQ(log_.calls[2], "window back");
    EXPECT_EQ(log_.calls[5], "window back");
    EXPECT_EQ(log_.calls[6], "queue:" + Png());
}

// During an upload the capture is queued behind the waiting files and the pump is left to
// the running upload, which restarts it when it ends.
TEST_F(CaptureTailTest, DuringAnUploadItIsQueuedWithoutStartingThePump) {
    uploads_.queued = {"/a.png", "/b.png"};
    uploads_.uploading = true;
    tail_.Run(Raw());
    EXPECT_EQ(uploads_.queued, (std::vector<std::string>{"/a.png", "/b.png", Png()}));
    EXPECT_EQ(uploads_.pumpStarts, 0);
}

// The processing's message is shown where it failed (its status text after it); then only
// the pump starts.
TEST_F(CaptureTailTest, FailedProcessingOnlyStartsThePump) {
    window_.mode = {true, true};
    processor_.failure = ResizeOutcome::Failed("JPEG error: no room", ResizeOutcome::Shown::Message,
                                               "Error: no room");
    EXPECT_EQ(tail_.Run(Raw()), "");
    EXPECT_EQ(prompts_.messages, std::vector<std::string>{"JPEG error: no room"});
    EXPECT_EQ(log_.calls.size(), 3u);
    EXPECT_EQ(log_.calls[1], "status:Error: no room");
    EXPECT_EQ(log_.calls.back(), "pump");
    EXPECT_FALSE(fs::exists(captures_));
}

// A raw file that cannot be read ends the capture as an error does: the window comes back,
// the error box follows, and nothing is stored, queued or started.
TEST_F(CaptureTailTest, ProcessingErrorEndsTheCaptureAfterTheWindowIsBack) {
    window_.mode = {true, true};
    processor_.failure =
        ResizeOutcome::Failed("Input/output error: shot.bmp", ResizeOutcome::Shown::Error);
    EXPECT_EQ(tail_.Run(Raw(), [this] { log_.Add("window back"); }), "");
    EXPECT_EQ(prompts_.errors, std::vector<std::string>{"Input/output error: shot.bmp"});
    ASSERT_EQ(log_.calls.size(), 2u);
    EXPECT_EQ(log_.calls[1], "window back");
    EXPECT_EQ(uploads_.pumpStarts, 0);
    EXPECT_FALSE(fs::exists(captures_));
}

// A copy the captures folder refuses is shown in the error box; the capture still goes on.
TEST_F(CaptureTailTest, FailedStoreIsShownAndTheCaptureGoesOn) {
    window_.mode = {true, true};
    WriteFileAtomic(dirs_.root() + "/file", "x");
    captures_ = dirs_.root() + "/file/";
    EXPECT_EQ(tail_.Run(Raw()), Png());
    EXPECT_EQ(prompts_.errors.size(), 1u);
    EXPECT_EQ(uploads_.queued, std::vector<std::string>{Png()});
    EXPECT_EQ(uploads_.pumpStarts, 1);
}

// With the editor on, the edited picture takes the capture's way and the raw file goes, and
// the editor learns the file it became before that is queued; with it off the editor is never
// asked.
TEST_F(CaptureTailTest, EditedPictureGoesOnInPlaceOfTheRawOne) {
    Bitmap drawn = MakeBitmap(2, 1, 3);
    drawn.pixels = {255, 0, 0, 0, 0, 255};
    editor_.result = drawn;
    window_.mode = {true, true};
    const std::string raw = dirs_.tempDir() + "/shot.bmp";
    const std::string edited = dirs_.tempDir() + "/shot-edited.png";
    struct Case {
        bool edits;
        std::vector<std::string> calls;
        std::string stored;
    };
    for (const Case& c :
         {Case{false, {"process:" + raw + " delete force", "queue:" + Png(), "pump"}, "shot.png"},
          Case{true,
               {"edit:" + raw, "process:" + dirs_.tempDir() + "/shot-edited.bmp delete force",
                "produced:" + edited, "queue:" + edited, "pump"},
               "shot-edited.png"}}) {
        SCOPED_TRACE(c.edits);
        log_.calls.clear();
        editor_.edits = c.edits;
        EXPECT_EQ(tail_.Run(Raw()), dirs_.tempDir() + "/" + c.stored);
        EXPECT_EQ(log_.calls, c.calls);
        EXPECT_FALSE(fs::exists(raw));
        ASSERT_TRUE(fs::exists(captures_ + c.stored));
    }
    // The stand-in processing only renames: the stored file holds the editor's bitmap.
    const Bitmap stored = DecodeBmp(ReadFileBytes(captures_ + "shot-edited.png"));
    EXPECT_EQ(std::vector<uint8_t>(stored.pixels.begin(), stored.pixels.end()),
              std::vector<uint8_t>(drawn.pixels.begin(), drawn.pixels.end()));
}

// A cancelled edit ends the capture as a cancelled crop does: silently, with the raw file
// gone and the window back, and nothing stored, previewed, queued or started.
TEST_F(CaptureTailTest, CancelledEditEndsTheCapture) {
    editor_.edits = true;
    for (const CaptureMode mode : {CaptureMode{true, true}, CaptureMode{true, false}}) {
        log_.calls.clear();
        window_.mode = mode;
        EXPECT_EQ(tail_.Run(Raw(), [this] { log_.Add("window back"); }), "");
        EXPECT_EQ(log_.calls, (std::vector<std::string>{"edit:" + dirs_.tempDir() + "/shot.bmp",
                                                        "window back"}));
        EXPECT_FALSE(fs::exists(dirs_.tempDir() + "/shot.bmp"));
    }
    EXPECT_FALSE(fs::exists(captures_));
    EXPECT_TRUE(prompts_.messages.empty() && prompts_.errors.empty());
}

}  // namespace
}  // namespace quill
