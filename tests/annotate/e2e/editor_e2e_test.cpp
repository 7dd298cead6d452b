// The annotation editor in the real program on a private X server with openbox, driven by
// xdotool as a user drives it: a picture handed over with --edit, and a capture with "Edit
// each capture" on. The stored picture holds the drawing, the crop applied, and the
// picture's own pixels exactly everywhere else. The second suite runs the program at
// QT_SCALE_FACTOR=2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/e2e_test.h"
#include "fixtures/wait.h"
#include "fixtures/x_session.h"
#include "imaging/png_codec.h"
#include "support/file_io.h"
#include "support/geometry.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::RunAndCapture;
using testing::WaitUntil;

constexpr const char* kCaptureOnly =
    "CaptureOptionButton_Down=TRUE\nUploadOptionButton_Down=FALSE\nPopupMenu2_Tag=1\n"
    "OptCheckNewVersion_Checked=FALSE\n";
constexpr int kWidth = 300;
constexpr int kHeight = 200;

// Every pixel distinct, so that a shifted, scaled or re-encoded copy shows.
Bitmap Gradient() {
    Bitmap b = MakeBitmap(kWidth, kHeight, 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 3;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(60 + x / 256 * 100);
        }
    }
    return b;
}

uint32_t RgbAt(const Bitmap& b, int x, int y) {
    const uint8_t* p = b.Row(y) + static_cast<size_t>(x) * b.channels;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

struct Box {
    int left, top, right, bottom;  // picture pixels, right and bottom outside
    bool Near(int x, int y, int margin) const {
        return x >= left - margin && x < right + margin && y >= top - margin && y < bottom + margin;
    }
};

class EditorE2eTest : public testing::E2eTest {
protected:
    virtual const char* ScaleFactor() const { return "1"; }

    void SetUp() override {
        session_ = std::make_unique<testing::XSession>();
        ASSERT_TRUE(session_->Ready()) << "no private X server";
        E2eTest::SetUp();
        ::setenv("QT_SCALE_FACTOR", ScaleFactor(), 1);
        picture_ = Gradient();
        source_ = dirs_.root() + "/board.png";
        std::ofstream(source_, std::ios::binary) << EncodePng(picture_);
    }

    void TearDown() override {
        ::unsetenv("QT_SCALE_FACTOR");
        ::unsetenv("QUILL_TEST_STATE_FILE");
        helpers_.clear();
        app_.reset();
        E2eTest::TearDown();
        session_.reset();
    }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::string State(const std::string& name) const {
        std::istringstream lines(ReadText(state_));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(name + "=", 0) == 0) {
                return line.substr(name.size() + 1);
            }
        }
        return "";
    }

    void StartProgram(const std::string& options) {
        WriteOptions(options);
        state_ = dirs_.root() + "/window.state";
        ::setenv("QUILL_TEST_STATE_FILE", state_.c_str(), 1);
        app_ = StartApp();
        ASSERT_FALSE(WaitForWindow("^Quill Uploader v2\\.52$", app_->pid()).empty())
            << app_->Errors();
    }

    // Where the editor's picture is: its corner in screen pixels, and how many screen pixels a
    // picture pixel takes. Read again before each gesture: the picture moves while the
    // window settles (its tool bar's size, the window manager's placement).
    bool ReadEditorPlace() {
        const std::string at = State("EditorPicture");
        const std::vector<std::string> editors = FindWindows("^Edit - ");
        if (at.empty() || editors.empty() ||
            std::sscanf(at.c_str(), "%lf,%lf,%lf", &originX_, &originY_, &zoom_) != 3) {
            return false;
        }
        // The window's own corner on the screen, as the X server has it.
        const std::string info = RunAndCapture("xwininfo", {"-id", editors.front()});
        const size_t x = info.find("Absolute upper-left X:");
        const size_t y = info.find("Absolute upper-left Y:");
        if (x == std::string::npos || y == std::string::npos) {
            return false;
        }
        windowX_ = std::atoi(info.c_str() + x + 22);
        windowY_ = std::atoi(info.c_str() + y + 22);
        originX_ += windowX_;
        originY_ += windowY_;
        return true;
    }

    // Waits for the editor on screen, settled: the same place for half a second.
    bool WaitForEditor() {
        std::string last;
        auto since = std::chrono::steady_clock::now();
        return WaitUntil([&] {
            const std::string now = State("EditorPicture");
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
                return false;
            }
            return !now.empty() && ReadEditorPlace() &&
                   std::chrono::steady_clock::now() - since > std::chrono::milliseconds(500);
        });
    }

    std::string Screen(double picture, double origin) const {
        return std::to_string(static_cast<int>(origin + (picture + 0.5) * zoom_));
    }

    // The picture pixel at or after `p` the pointer can reach: at a scale factor Qt takes the
    // pointer's place in the window in its own pixels, so only every scale-th screen pixel.
    int Reachable(int p, double origin, int window) const {
        const int scale = std::atoi(ScaleFactor());
        while ((static_cast<int>(origin + (p + 0.5) * zoom_) - window) % scale != 0) {
            ++p;
        }
        return p;
    }

    // A drag from picture pixel `from` to `to` (or the nearest the pointer reaches) with the
    // tool of `key`; the box between the pixels reached.
    Box Drag(const std::string& key, int fromX, int fromY, int toX, int toY) {
        RunAndCapture("xdotool", {"key", key});
        EXPECT_TRUE(ReadEditorPlace());
        fromX = Reachable(fromX, originX_, windowX_);
        fromY = Reachable(fromY, originY_, windowY_);
        toX = Reachable(toX, originX_, windowX_);
        toY = Reachable(toY, originY_, windowY_);
        RunAndCapture("xdotool", {"mousemove", Screen(fromX, originX_), Screen(fromY, originY_),
                                  "mousedown", "1"});
        for (int step = 1; step <= 4; ++step) {
            const double part = step / 4.0;
            RunAndCapture("xdotool", {"mousemove", Screen(fromX + (toX - fromX) * part, originX_),
                                      Screen(fromY + (toY - fromY) * part, originY_)});
        }
        RunAndCapture("xdotool", {"mouseup", "1"});
        return {std::min(fromX, toX), std::min(fromY, toY), std::max(fromX, toX),
                std::max(fromY, toY)};
    }

    std::string CapturesFolder() const { return dirs_.dataHome() + "/Quillet Uploader/Captures/"; }

    std::string WaitForStored() const {
        std::string found;
        WaitUntil([&] {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(CapturesFolder(), ec)) {
                if (fs::file_size(entry.path()) > 0) {
                    found = entry.path().string();
                }
            }
            return !found.empty();
        });
        return found;
    }

    // The stored picture is the crop of the source with the items on it: their colour on a
    // rectangle's edge, and the source's pixels exactly away from every item.
    void ExpectEdited(const std::string& stored, const Box& crop, const std::vector<Box>& items,
                      Point onEdge) const {
        ASSERT_FALSE(stored.empty());
        const Bitmap saved = DecodePng(ReadFileBytes(stored));
        ASSERT_EQ(saved.width, crop.right - crop.left);
        ASSERT_EQ(saved.height, crop.bottom - crop.top);
        EXPECT_NE(RgbAt(saved, onEdge.x - crop.left, onEdge.y - crop.top),
                  RgbAt(picture_, onEdge.x, onEdge.y))
            << "the rectangle is not in the picture";
        size_t differing = 0;
        for (int y = 0; y < saved.height; ++y) {
            for (int x = 0; x < saved.width; ++x) {
                const int px = x + crop.left;
                const int py = y + crop.top;
                const bool nearItem = std::any_of(items.begin(), items.end(),
                                                  [&](const Box& b) { return b.Near(px, py, 14); });
                if (!nearItem && RgbAt(saved, x, y) != RgbAt(picture_, px, py)) {
                    if (differing == 0) {
                        ADD_FAILURE() << "first at " << px << "," << py << ": " << std::hex
                                      << RgbAt(saved, x, y) << " for " << RgbAt(picture_, px, py);
                    }
                    ++differing;
                }
            }
        }
        EXPECT_EQ(differing, 0u) << "pixels away from the items differ from the source";
    }

    std::unique_ptr<testing::XSession> session_;
    std::unique_ptr<testing::ChildProcess> app_;
    std::vector<std::unique_ptr<testing::ChildProcess>> helpers_;
    std::string state_;
    std::string source_;
    Bitmap picture_;
    int windowX_ = 0;
    int windowY_ = 0;
    double originX_ = 0;
    double originY_ = 0;
    double zoom_ = 1;
};

// --edit hands the picture to the running program; a rectangle, an arrow and a crop, then
// Enter: the result is stored under the file's own name, and the file itself is untouched.
TEST_F(EditorE2eTest, EditedFileIsStoredWithTheDrawingAndTheCrop) {
    StartProgram(kCaptureOnly);
    const std::string before = ReadFileBytes(source_);
    auto edit = StartApp({"--edit", source_});
    ASSERT_EQ(edit->WaitForExit(), 0) << edit->Errors();
    ASSERT_TRUE(WaitForEditor()) << ReadText(state_);
    EXPECT_DOUBLE_EQ(zoom_, 1.0) << "a small picture opens at 100%: one pixel per pixel";

    const Box rectangle = Drag("r", 60, 50, 150, 120);
    const Box arrow = Drag("a", 200, 160, 250, 70);
    const Box crop = Drag("c", 20, 10, 280, 190);
    RunAndCapture("xdotool", {"key", "Return"});
    const std::string stored = WaitForStored();
    ExpectEdited(stored, crop, {rectangle, arrow}, {rectangle.left, 85});
    EXPECT_NE(stored.find("board"), std::string::npos) << stored;
    EXPECT_EQ(ReadFileBytes(source_), before);
}

// A redaction dragged with X over a part of the picture, then Enter: the stored file is black
// there, holds none of the covered pixels, and is the source's pixels exactly elsewhere.
TEST_F(EditorE2eTest, RedactedAreaIsBlackInTheStoredFileAndTheRestUntouched) {
    StartProgram(kCaptureOnly);
    auto edit = StartApp({"--edit", source_});
    ASSERT_EQ(edit->WaitForExit(), 0) << edit->Errors();
    ASSERT_TRUE(WaitForEditor()) << ReadText(state_);
    const Box secret = Drag("x", 40, 30, 180, 90);
    RunAndCapture("xdotool", {"key", "Return"});
    const std::string stored = WaitForStored();
    ASSERT_FALSE(stored.empty());
    const Bitmap saved = DecodePng(ReadFileBytes(stored));
    ASSERT_EQ(saved.width, kWidth);
    ASSERT_EQ(saved.height, kHeight);
    size_t uncovered = 0;
    size_t changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside =
                x > secret.left && x < secret.right - 1 && y > secret.top && y < secret.bottom - 1;
            if (inside) {
                uncovered += RgbAt(saved, x, y) != 0 ? 1 : 0;
            } else if (!secret.Near(x, y, 2)) {
                changed += RgbAt(saved, x, y) != RgbAt(picture_, x, y) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(uncovered, 0u) << "covered pixels are not black";
    EXPECT_EQ(changed, 0u) << "pixels away from the redaction differ from the source";
}

// With "Edit each capture" on, a capture (here the clipboard's picture) opens in the editor
// before it is stored.
TEST_F(EditorE2eTest, CaptureGoesThroughTheEditorWhenTheOptionIsOn) {
    StartProgram(std::string(kCaptureOnly) + "OptEditCaptures_Checked=TRUE\n");
    helpers_.push_back(std::make_unique<testing::ChildProcess>(
        "xclip", std::vector<std::string>{"-quiet", "-selection", "clipboard", "-t", "image/png",
                                          "-i", source_}));
    ASSERT_TRUE(WaitUntil([&] {
        return RunAndCapture("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"})
                   .find("image/png") != std::string::npos;
    }));
    auto capture = StartApp({"--capture", "clipboard"});
    ASSERT_EQ(capture->WaitForExit(), 0) << capture->Errors();
    ASSERT_TRUE(WaitForEditor()) << ReadText(state_);
    EXPECT_TRUE(fs::is_empty(CapturesFolder()) || !fs::exists(CapturesFolder()))
        << "nothing is stored while the editor is open";
    const Box rectangle = Drag("r", 30, 30, 120, 90);
    RunAndCapture("xdotool", {"key", "Return"});
    ExpectEdited(WaitForStored(), {0, 0, kWidth, kHeight}, {rectangle}, {rectangle.left, 60});
}

class EditorAtScale2E2eTest : public EditorE2eTest {
protected:
    const char* ScaleFactor() const override { return "2"; }
};

// At scale factor 2 the picture still opens at one picture pixel per screen pixel, and the
// same drawing gives the same picture (the pointer reaches every second screen pixel there).
TEST_F(EditorAtScale2E2eTest, EditedFileIsStoredWithTheDrawingAndTheCrop) {
    StartProgram(kCaptureOnly);
    auto edit = StartApp({"--edit", source_});
    ASSERT_EQ(edit->WaitForExit(), 0) << edit->Errors();
    ASSERT_TRUE(WaitForEditor()) << ReadText(state_);
    EXPECT_DOUBLE_EQ(zoom_, 1.0);
    const Box rectangle = Drag("r", 60, 50, 150, 120);
    const Box crop = Drag("c", 20, 10, 280, 190);
    RunAndCapture("xdotool", {"key", "Return"});
    ExpectEdited(WaitForStored(), crop, {rectangle}, {rectangle.left, 85});
}

}  // namespace
}  // namespace quill
