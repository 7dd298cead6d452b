// The window picker and the F11 hot-key in the real program, on a private X server with
// openbox (so the set of windows is known), driven by xdotool.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/e2e_test.h"
#include "fixtures/wait.h"
#include "fixtures/x11_desktop.h"
#include "fixtures/x_session.h"
#include "imaging/png_codec.h"
#include "support/file_io.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::RunAndCapture;
using testing::SessionWindow;
using testing::WaitUntil;

constexpr const char* kCaptureOnly =
    "CaptureOptionButton_Down=TRUE\nUploadOptionButton_Down=FALSE\nPopupMenu2_Tag=1\n";
constexpr int kHotkeyButtonX = 147 + 25;  // ButtonSelectWindowHotKey's middle
constexpr int kToolButtonY = 25;

struct Cell {
    uint32_t window = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    int CentreX() const { return (left + right) / 2; }
    // Well inside the cell's picture, below the thumbnail's title bar.
    int PictureY() const { return top + 150; }
};

class WindowE2eTest : public testing::E2eTest {
protected:
    // The window manager's configuration; empty for openbox's own.
    virtual std::string OpenboxConfig() const { return ""; }

    void SetUp() override {
        session_ = std::make_unique<testing::XSession>(OpenboxConfig());
        ASSERT_TRUE(session_->Ready()) << "no private X server";
        E2eTest::SetUp();
    }

    void TearDown() override {
        app_.reset();
        windows_.clear();
        E2eTest::TearDown();
        session_.reset();
    }

    uint32_t AddWindow(const std::vector<std::string>& args) {
        windows_.push_back(std::make_unique<SessionWindow>(args));
        return windows_.back()->id();
    }

    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Every value of "name=" in the window's state dump.
    std::vector<std::string> States(const std::string& name) const {
        std::istringstream lines(ReadText(state_));
        std::vector<std::string> values;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(name + "=", 0) == 0) {
                values.push_back(line.substr(name.size() + 1));
            }
        }
        return values;
    }
    std::string State(const std::string& name) const {
        const auto values = States(name);
        return values.empty() ? "" : values.front();
    }

    std::vector<Cell> PickerCells() const {
        std::vector<Cell> cells;
        for (const std::string& line : States("PickerCell")) {
            Cell c;
            std::sscanf(line.c_str(), "%u %d,%d,%d,%d", &c.window, &c.left, &c.top, &c.right,
                        &c.bottom);
            cells.push_back(c);
        }
        return cells;
    }

    // Waits until the picker is open with `count` cells.
    std::vector<Cell> WaitForPicker(size_t count) const {
        std::vector<Cell> cells;
        WaitUntil([&] {
            cells = PickerCells();
            return cells.size() == count && !FindWindows("^Select a window$").empty();
        });
        return cells;
    }

    std::string CapturesFolder() const { return dirs_.dataHome() + "/Quillet Uploader/Captures/"; }

    std::vector<std::string> StoredCaptures() const {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(CapturesFolder(), ec)) {
            found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // Waits until the captures folder holds `count` files; the newest one.
    std::string WaitForStored(size_t count,
                              std::chrono::milliseconds deadline = std::chrono::seconds(15)) const {
        std::string newest;
        WaitUntil(
            [&] {
                std::vector<std::string> files = StoredCaptures();
                if (files.size() != count) {
                    return false;
                }
                std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
                    return fs::last_write_time(a) < fs::last_write_time(b);
                });
                newest = files.back();
                return fs::file_size(newest) > 0;
            },
            deadline);
        return newest;
    }

    // Starts the program in capture-only mode with its state dump; its main window's id.
    std::string StartProgram() {
        WriteOptions(std::string("OptCheckNewVersion_Checked=FALSE\n") + kCaptureOnly);
        state_ = dirs_.root() + "/window.state";
        ::setenv("QUILL_TEST_STATE_FILE", state_.c_str(), 1);
        app_ = StartApp();
        ::unsetenv("QUILL_TEST_STATE_FILE");
        std::string window = WaitForWindow("^Quill Uploader v2\\.52$", app_->pid());
        EXPECT_TRUE(WaitUntil([&] { return State("Visible") == "1"; }));
        return window;
    }

    bool CaptureCommand(const std::string& kind) {
        auto command = StartApp({"--capture", kind});
        return command->WaitForExit() == 0;
    }

    // Clicks the main window's F11 tool button as a user does.
    void ClickHotkeyButton(const std::string& mainWindow) {
        RunAndCapture("xdotool", {"windowactivate", "--sync", mainWindow});
        const std::string out =
            RunAndCapture("xdotool", {"getwindowgeometry", "--shell", mainWindow});
        int x = 0;
        int y = 0;
        std::sscanf(out.c_str() + out.find("X="), "X=%d\nY=%d", &x, &y);
        RunAndCapture("xdotool", {"mousemove", std::to_string(x + kHotkeyButtonX),
                                  std::to_string(y + kToolButtonY), "click", "1"});
    }

    static void Activate(uint32_t window) {
        RunAndCapture("xdotool", {"windowactivate", "--sync", std::to_string(window)});
    }

    static void Click(int x, int y, const std::string& button = "1") {
        RunAndCapture("xdotool",
                      {"mousemove", std::to_string(x), std::to_string(y), "click", button});
    }

    // Clicks a picker cell as a user does. A click made while the window manager is still
    // mapping the picker reaches the window below it: click again until the picker closes.
    static bool ClickCell(const Cell& cell, const std::string& button = "1") {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(cell.CentreX(), cell.PictureY(), button);
            if (WaitUntil([] { return FindWindows("^Select a window$").empty(); },
                          std::chrono::seconds(3))) {
                return true;
            }
        }
        return false;
    }

    // 0xRRGGBB of the picture's pixel at (x, y).
    static uint32_t PixelAt(const Bitmap& b, int x, int y) {
        const uint8_t* p = b.Row(y) + static_cast<size_t>(x) * b.channels;
        return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    }

    // The stored capture is `window` whole: its frame's size, its colour inside, a title bar
    // of another colour on top.
    static void ExpectWholeWindow(const std::string& png, uint32_t window, uint32_t colour) {
        ASSERT_FALSE(png.empty());
        const std::optional<testing::FrameRect> frame = testing::FrameOf(window);
        ASSERT_TRUE(frame);
        const Bitmap saved = DecodePng(ReadFileBytes(png));
        EXPECT_EQ(saved.width, frame->width);
        EXPECT_EQ(saved.height, frame->height);
        EXPECT_EQ(PixelAt(saved, saved.width / 2, saved.height / 2), colour);
        EXPECT_EQ(PixelAt(saved, saved.width / 2, saved.height - 10), colour);
        EXPECT_NE(PixelAt(saved, saved.width / 2, 3), colour) << "the title bar is in the picture";
    }

    std::unique_ptr<testing::XSession> session_;
    std::vector<std::unique_ptr<SessionWindow>> windows_;
    std::unique_ptr<testing::ChildProcess> app_;
    std::string state_;
};

// The grid holds the taskbar windows, top first, then the desktop; each cell shows its own
// window, also one that others cover. Escape closes the picker and nothing is captured.
TEST_F(WindowE2eTest, PickerShowsEachTaskbarWindowInItsCell) {
    const uint32_t red =
        AddWindow({"--geometry", "500x400+100+100", "--color", "d02010", "--title", "Red"});
    const uint32_t green =
        AddWindow({"--geometry", "500x400+200+150", "--color", "10c030", "--title", "Green"});
    const uint32_t blue =
        AddWindow({"--geometry", "500x400+300+200", "--color", "1040e0", "--title", "Blue"});
    AddWindow({"--geometry", "300x200+150+150", "--color", "808080", "--title", "Dialog", "--type",
               "dialog", "--transient-for", std::to_string(red)});
    AddWindow({"--geometry", "300x200+1200+100", "--color", "808080", "--title", "Palette",
               "--type", "utility"});
    AddWindow({"--geometry", "300x200+1200+600", "--color", "808080"});  // untitled
    ASSERT_TRUE(red != 0 && green != 0 && blue != 0);
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << app_->Errors();
    RunAndCapture("xdotool", {"windowmove", "--sync", main, "1300", "300"});
    const uint32_t mainId = static_cast<uint32_t>(std::stoul(main));

    ASSERT_TRUE(CaptureCommand("window"));
    // Five listed windows (the untitled one too) and the desktop: three columns.
    const std::vector<Cell> cells = WaitForPicker(5);
    ASSERT_EQ(cells.size(), 5u) << ReadText(state_);
    const std::vector<uint32_t> expected = {mainId, blue, green, red, testing::RootWindowId()};
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].window, expected[i]);
        const int column = static_cast<int>(i % 3);
        const int row = static_cast<int>(i / 3);
        EXPECT_EQ(cells[i].left, column * 640 + 5);
        EXPECT_EQ(cells[i].top, row * 360);
        EXPECT_EQ(cells[i].right, column * 640 + 630);
        EXPECT_EQ(cells[i].bottom, row * 360 + 360);
    }
    // Under the pointer a cell shows its window at full strength.
    for (const auto& [index, colour] :
         {std::pair{1, 0x1040e0u}, std::pair{2, 0x10c030u}, std::pair{3, 0xd02010u}}) {
        SCOPED_TRACE(index);
        const Cell& cell = cells[static_cast<size_t>(index)];
        const uint32_t lit = colour;
        // The pointer moves a pixel back and forth while waiting: a move made while the
        // window manager still maps the picker reaches no cell.
        int nudge = 0;
        EXPECT_TRUE(WaitUntil([&] {
            nudge ^= 1;
            RunAndCapture("xdotool", {"mousemove", std::to_string(cell.CentreX() + nudge),
                                      std::to_string(cell.PictureY())});
            return testing::RootPixel(cell.CentreX() + 40, cell.PictureY()) == lit;
        })) << std::hex
            << testing::RootPixel(cell.CentreX() + 40, cell.PictureY()).value_or(0);
    }
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        RunAndCapture("xdotool", {"key", "Escape"});
        closed = WaitUntil([&] { return FindWindows("^Select a window$").empty(); },
                           std::chrono::seconds(3));
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(WaitUntil([&] { return PickerCells().empty(); }));
    EXPECT_FALSE(WaitUntil([&] { return !StoredCaptures().empty(); }, std::chrono::seconds(1)));
    EXPECT_EQ(State("Visible"), "1");
}

// A click on a covered window's cell captures exactly that window's frame in its colours;
// a right click on a cell cancels.
TEST_F(WindowE2eTest, ClickCapturesThatWindowWholeAndRightClickCancels) {
    const uint32_t green =
        AddWindow({"--geometry", "400x300+200+150", "--color", "10c030", "--title", "Green"});
    const uint32_t blue =
        AddWindow({"--geometry", "500x400+250+200", "--color", "1040e0", "--title", "Blue"});
    ASSERT_TRUE(green != 0 && blue != 0);
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << app_->Errors();

    ASSERT_TRUE(CaptureCommand("window"));
    std::vector<Cell> cells = WaitForPicker(4);  // main window, blue, green, desktop
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_TRUE(ClickCell(cells[2], "3"));
    EXPECT_FALSE(WaitUntil([&] { return !StoredCaptures().empty(); }, std::chrono::seconds(1)));

    ASSERT_TRUE(CaptureCommand("window"));
    cells = WaitForPicker(4);
    ASSERT_EQ(cells.size(), 4u);
    ASSERT_EQ(cells[2].window, green);
    ASSERT_TRUE(ClickCell(cells[2]));
    ExpectWholeWindow(WaitForStored(1), green, 0x10c030);
    EXPECT_TRUE(WaitUntil([&] { return State("Visible") == "1"; }));
    EXPECT_EQ(State("LastFileName"), "(window)");
}

// A minimised window has a cell too; picking it restores it, so the capture shows the window.
TEST_F(WindowE2eTest, PickingAMinimisedWindowRestoresIt) {
    const uint32_t small = AddWindow({"--geometry", "400x300+300+200", "--color", "e08010",
                                      "--title", "Small", "--iconic", "--icon", "e08010"});
    ASSERT_NE(small, 0u);
    ASSERT_FALSE(StartProgram().empty()) << app_->Errors();
    ASSERT_TRUE(CaptureCommand("window"));
    const std::vector<Cell> cells = WaitForPicker(3);
    ASSERT_EQ(cells.size(), 3u);
    const auto cell =
        std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.window == small; });
    ASSERT_NE(cell, cells.end());
    ASSERT_TRUE(ClickCell(*cell));
    const std::string stored = WaitForStored(1);
    ASSERT_FALSE(stored.empty()) << app_->Errors();
    ExpectWholeWindow(stored, small, 0xe08010);
}

// F11 after arming captures the active window whole, also with Num Lock on; the program
// comes back afterwards. A press without arming reaches the active window.
TEST_F(WindowE2eTest, HotkeyCapturesTheActiveWindowOncePerArming) {
    const uint32_t purple = AddWindow({"--geometry", "450x320+400+300", "--color", "8020c0",
                                       "--title", "Purple", "--report-keys"});
    ASSERT_NE(purple, 0u);
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << app_->Errors();
    for (const bool numLock : {false, true}) {
        SCOPED_TRACE(numLock ? "Num Lock on" : "Num Lock off");
        const size_t stored = StoredCaptures().size();
        // A click that reaches the window while openbox is still restoring it can be lost:
        // click again until the program minimises.
        bool armed = false;
        for (int attempt = 0; attempt < 3 && !armed; ++attempt) {
            ClickHotkeyButton(main);
            armed = WaitUntil([&] { return State("Minimized") == "1"; }, std::chrono::seconds(2));
        }
        ASSERT_TRUE(armed) << ReadText(state_);
        EXPECT_EQ(State("ButtonSelectWindowHotKey.enabled"), "0");
        Activate(purple);
        if (numLock) {
            RunAndCapture("xdotool", {"key", "Num_Lock"});
        }
        RunAndCapture("xdotool", {"key", "F11"});
        ExpectWholeWindow(WaitForStored(stored + 1), purple, 0x8020c0);
        EXPECT_TRUE(WaitUntil([&] {
            return State("Minimized") == "0" && State("Visible") == "1" &&
                   State("ButtonSelectWindowHotKey.enabled") == "1";
        }));
        EXPECT_TRUE(WaitUntil([&] {
            return RunAndCapture("xdotool", {"getactivewindow"}).rfind(main, 0) == 0;
        })) << "the main window is in front";
    }
    // Not armed: the key goes to the active window and nothing is captured.
    Activate(purple);
    RunAndCapture("xdotool", {"key", "F11"});
    EXPECT_TRUE(WaitUntil([&] {
        const auto reports = windows_.front()->Reports();
        return std::any_of(reports.begin(), reports.end(),
                           [](const std::string& r) { return r.rfind("key ", 0) == 0; });
    }));
    EXPECT_FALSE(WaitUntil([&] { return StoredCaptures().size() > 2; }, std::chrono::seconds(1)));
    RunAndCapture("xdotool", {"key", "Num_Lock"});
}

class WindowManagerHoldsF11 : public WindowE2eTest {
protected:
    std::string OpenboxConfig() const override {
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="F11"><action name="Execute"><command>true</command></action></keybind>
  </keyboard>
</openbox_config>
)";
    }
};

// The window manager holds F11 for itself: arming says so, and the program is minimised all
// the same with the tool button left disabled.
TEST_F(WindowManagerHoldsF11, ArmingReportsTheKeyCannotBeAssigned) {
    const std::string main = StartProgram();
    ASSERT_FALSE(main.empty()) << app_->Errors();
    ClickHotkeyButton(main);
    EXPECT_TRUE(WaitUntil([&] {
        return State("MessageBox") == "Global Hot-Key Error: couldn't assign F11";
    })) << ReadText(state_);
    RunAndCapture("xdotool", {"key", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return State("Minimized") == "1"; })) << ReadText(state_);
    EXPECT_EQ(State("ButtonSelectWindowHotKey.enabled"), "0");
    EXPECT_EQ(State("MessageBox"), "");
}

}  // namespace
}  // namespace quill
