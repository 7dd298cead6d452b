/*
 * Runs the real program on an X11 test desktop and drives it the way a user would: xdotool moves
 * the mouse, presses keys and moves windows, and xclip owns the clipboard. The program writes its
 * window state to the file named by QUILL_TEST_STATE_FILE as name=value lines; State reads those
 * values back, while StoredCaptures lists the captures folder. Each test starts the program with
 * StartProgram and then requests captures, either by clicking or through the `--capture` command
 * line, which passes the request to the running instance. It then compares stored PNGs pixel for
 * pixel with what the root window showed. app_ and clipboardOwners_ hold the child processes; they
 * are dropped in TearDown, or earlier when a test loops over cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/e2e_test.h"
#include "fixtures/wait.h"
#include "fixtures/x11_desktop.h"
#include "http/scripted_http_server.h"
#include "imaging/png_codec.h"
#include "support/file_io.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::MonitorLayout;
using testing::RootPixels;
using testing::RootRect;
using testing::TestWindow;

// Options for capture only: the picture is stored and nothing is uploaded.
constexpr const char* kCaptureOnly =
    "CaptureOptionButton_Down=TRUE\nUploadOptionButton_Down=FALSE\nPopupMenu2_Tag=1\n";

class CaptureE2eTest : public testing::E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        MonitorLayout::RemoveLeftovers();
    }

    // The program and the xclip owners are dropped before the base teardown, so none of them
    // outlives the test.
    void TearDown() override {
        app_.reset();
        clipboardOwners_.clear();
        E2eTest::TearDown();
    }

    // Reads the whole file; if it cannot be opened, the result is "".
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The value of "name=" in the window's state dump (its first such line), or "".
    std::string State(const std::string& name) const {
        std::string text = ReadText(state_);
        // The leading newline lets the first line match like any other, and requiring '\n' before
        // the name keeps a name from matching the tail of a longer one.
        text.insert(text.begin(), '\n');
        const size_t at = text.find('\n' + name + '=');
        if (at == std::string::npos) {
            return "";
        }
        // Skips the newline and the '='. For "\nVisible=1\n", at is 0 and the name is 7 characters
        // long, so begin is 9 and the value is "1".
        const size_t begin = at + name.size() + 2;
        // On a last line with no newline, find returns npos and substr takes the rest of the text.
        return text.substr(begin, text.find('\n', begin) - begin);
    }

    std::string CapturesFolder() const { return dirs_.dataHome() + "/Quillet Uploader/Captures/"; }

    std::vector<std::string> StoredCaptures() const {
        std::vector<std::string> found;
        std::error_code ec;
        // The error_code overload yields an empty list when the folder does not exist yet, instead
        // of throwing.
        for (const auto& entry : fs::directory_iterator(CapturesFolder(), ec)) {
            found.push_back(entry.path().string());
        }
        // Sorted by name, so the last entry is the one WaitForStored treats as newest.
        std::sort(found.begin(), found.end());
        return found;
    }

    // Starts the program with `options` in its options file and its state dump; `env`
    // entries are NAME=VALUE set for it alone. Returns the main window's id.
    std::string StartProgram(const std::string& options, const std::vector<std::string>& args = {},
                             const std::vector<std::pair<std::string, std::string>>& env = {}) {
        // Every start turns the version check off, and later lines in `options` follow it.
        WriteOptions("OptCheckNewVersion_Checked=FALSE\n" + options);
        state_ = dirs_.root() + "/window.state";
        ::setenv("QUILL_TEST_STATE_FILE", state_.c_str(), 1);
        for (const auto& [name, value] : env) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        app_ = StartApp(args);
        for (const auto& [name, value] : env) {
            ::unsetenv(name.c_str());
        }
        ::unsetenv("QUILL_TEST_STATE_FILE");
        // The title pattern together with the pid picks the main window of this instance only.
        std::string window = WaitForWindow("^Quill Uploader v2\\.52$", app_->pid());
        // The window is ready once the program itself reports Visible=1, not merely when the X
        // window exists.
        EXPECT_TRUE(testing::WaitUntil([&] { return State("Visible") == "1"; }));
        return window;
    }

    // `quill-uploader --capture KIND`, as a desktop shortcut runs it; true when it handed the
    // request over and ended.
    bool CaptureCommand(const std::string& kind) {
        auto command = StartApp({"--capture", kind});
        // Exit status 0 means the command handed the request over and ended.
        return command->WaitForExit() == 0;
    }

    static std::string WaitForWizard() { return WaitForWindow("^Cropped Capture"); }

    // Passing through the midpoint gives the program at least one motion event while the button is
    // held. For example, a drag from (200,120) to (600,380) passes through (400,250).
    static void Drag(int x1, int y1, int x2, int y2, const std::string& button = "1") {
        testing::RunAndCapture(
            "xdotool", {"mousemove", std::to_string(x1), std::to_string(y1), "mousedown", button,
                        "mousemove", std::to_string((x1 + x2) / 2), std::to_string((y1 + y2) / 2),
                        "mousemove", std::to_string(x2), std::to_string(y2), "mouseup", button});
    }

    // Waits until the captures folder holds `count` files; the newest one.
    std::string WaitForStored(size_t count) const {
        std::string newest;
        // The WaitUntil result is not checked. If the count is never reached, newest stays "",
        // which ExpectPicture rejects. A non-zero size means writing has at least begun.
        testing::WaitUntil([&] {
            const auto files = StoredCaptures();
            if (files.size() != count) {
                return false;
            }
            newest = files.back();
            return fs::file_size(newest) > 0;
        });
        return newest;
    }

    // The picture file holds exactly `expected` (0xRRGGBB, rows of `width`).
    static void ExpectPicture(const std::string& path, int width, int height,
                              const std::vector<uint32_t>& expected) {
        ASSERT_FALSE(path.empty());
        const Bitmap saved = DecodePng(ReadFileBytes(path));
        ASSERT_EQ(saved.width, width) << path;
        ASSERT_EQ(saved.height, height) << path;
        // Guards the indexing below against an expected list that does not match the stated size.
        ASSERT_EQ(expected.size(), static_cast<size_t>(width) * static_cast<size_t>(height));
        size_t wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Each pixel is addressed with the decoded picture's own channel count, so RGB and
                // RGBA files both work, and only the first three bytes (the colour) are compared.
                const uint8_t* p = saved.Row(y) + static_cast<size_t>(x) * saved.channels;
                const uint32_t got =
                    static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
                // Mismatches are counted instead of reported one by one, so a wrong picture gives
                // one failure rather than thousands.
                wrong += got != expected[static_cast<size_t>(y) * width + x] ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0u) << "pixels differing from the screen in " << path;
    }

    // Puts a picture (or a text) on the clipboard with xclip, which serves it until it is
    // ended (with the test) or another program takes the clipboard.
    void ClipboardPicture(const std::string& png) {
        // With -quiet, xclip stays in the foreground and keeps serving the selection for as long
        // as this child is alive in clipboardOwners_.
        clipboardOwners_.push_back(std::make_unique<testing::ChildProcess>(
            "xclip", std::vector<std::string>{"-quiet", "-selection", "clipboard", "-t",
                                              "image/png", "-i", png}));
    }

    // Returns once the text owns the clipboard, so a later owner cannot be overtaken by it.
    void ClipboardText(const std::string& text) {
        const std::string file = WriteTempFile("clip.txt", text);
        clipboardOwners_.push_back(std::make_unique<testing::ChildProcess>(
            "xclip", std::vector<std::string>{"-quiet", "-selection", "clipboard", "-i", file}));
        // Reading the clipboard back until it returns the text confirms that this xclip owns it.
        EXPECT_TRUE(testing::WaitUntil([&] {
            return testing::RunAndCapture("xclip", {"-o", "-selection", "clipboard"}) == text;
        })) << "xclip did not take the clipboard";
    }

    // A PNG of distinct colours in the test's folder.
    std::string ColourfulPng(const std::string& name, int width, int height) const {
        Bitmap picture = MakeBitmap(width, height, 3);
        for (size_t i = 0; i < picture.pixels.size(); ++i) {
            picture.pixels[i] = static_cast<uint8_t>(i * 13 % 251);
        }
        std::string path = dirs_.root() + "/" + name;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << EncodePng(picture);
        return path;
    }

    static std::vector<uint32_t> PixelsOf(const std::string& png) {
        const Bitmap b = DecodePng(ReadFileBytes(png));
        std::vector<uint32_t> out;
        for (int y = 0; y < b.height; ++y) {
            for (int x = 0; x < b.width; ++x) {
                const uint8_t* p = b.Row(y) + static_cast<size_t>(x) * b.channels;
                out.push_back(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 |
                              p[2]);
            }
        }
        return out;
    }

    // Where a window's inside is on the screen.
    static RootRect WindowRect(const std::string& id) {
        // `getwindowgeometry --shell` prints lines such as X=, Y=, WIDTH= and HEIGHT=. Parsing
        // starts at "X=", and if that is absent r keeps its default values.
        const std::string out =
            testing::RunAndCapture("xdotool", {"getwindowgeometry", "--shell", id});
        RootRect r;
        const size_t at = out.find("X=");
        if (at != std::string::npos) {
            std::sscanf(out.c_str() + at, "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &r.x, &r.y, &r.width,
                        &r.height);
        }
        return r;
    }

    // The main instance started by StartProgram, or directly by a test; resetting it ends that
    // instance.
    std::unique_ptr<testing::ChildProcess> app_;
    std::string state_;
    // Each xclip that has offered something on the clipboard; clearing the list gives up
    // ownership.
    std::vector<std::unique_ptr<testing::ChildProcess>> clipboardOwners_;
};

// An area drag stores exactly the dragged rectangle in the screen's own colours (not the
// wizard's lightened or inverted ones), with the main window out of the picture; the
// reverse drag with the right button stores the same rectangle.
TEST_F(CaptureE2eTest, AreaDragStoresTheRectangleInTrueColoursWithoutTheMainWindow) {
    TestWindow red({60, 80, 300, 200}, 0xd01020, "red", false);
    TestWindow blue({420, 150, 260, 300}, 0x1030f0, "blue", false);
    ASSERT_TRUE(red.ok() && blue.ok()) << red.Errors() << blue.Errors();
    const RootRect area{200, 120, 400, 260};  // over both windows and the desktop
    // The expected pixels are taken before the program starts, so they show only the test windows
    // and the desktop.
    const std::vector<uint32_t> expected = RootPixels(area);
    ASSERT_FALSE(expected.empty());
    // Both colours must fall inside the area; otherwise a capture that missed a window could still
    // pass.
    ASSERT_NE(std::count(expected.begin(), expected.end(), 0xd01020u), 0);
    ASSERT_NE(std::count(expected.begin(), expected.end(), 0x1030f0u), 0);

    const std::string window = StartProgram(kCaptureOnly);
    ASSERT_FALSE(window.empty()) << app_->Errors();
    // The main window sits on the area: it must not be in the picture.
    testing::RunAndCapture("xdotool", {"windowmove", "--sync", window, "250", "150"});
    // Waiting until the area looks different proves the main window now covers it, so a matching
    // picture proves the window was hidden during the capture.
    ASSERT_TRUE(testing::WaitUntil([&] { return RootPixels(area) != expected; }));

    // The tool button, as a user clicks it.
    const RootRect inside = WindowRect(window);
    testing::RunAndCapture("xdotool", {"mousemove", std::to_string(inside.x + 74),
                                       std::to_string(inside.y + 25), "click", "1"});
    ASSERT_FALSE(WaitForWizard().empty());
    // While the wizard is up, the state dump shows the main window hidden and "[capture]" as the
    // last file name.
    EXPECT_EQ(State("Visible"), "0");
    EXPECT_EQ(State("LastFileName"), "[capture]");
    Drag(area.x, area.y, area.x + area.width, area.y + area.height);
    ExpectPicture(WaitForStored(1), area.width, area.height, expected);
    EXPECT_TRUE(testing::WaitUntil([&] { return State("Visible") == "1"; }));
    EXPECT_EQ(WindowRect(window).x, inside.x) << "back at its place";

    // The second capture comes through the command line instead of the button.
    ASSERT_TRUE(CaptureCommand("area"));
    ASSERT_FALSE(WaitForWizard().empty());
    // Dragging from the bottom-right corner to the top-left with button 3 must normalise to the
    // same rectangle.
    Drag(area.x + area.width, area.y + area.height, area.x, area.y, "3");
    ExpectPicture(WaitForStored(2), area.width, area.height, expected);
    EXPECT_EQ(State("FilesList"), "") << "capture-only mode queues nothing";
    EXPECT_EQ(State("ButtonCopyImage.enabled"), "1") << "shown in the preview";
}

// A click without a drag, and Escape during a drag, store nothing and bring the window back.
TEST_F(CaptureE2eTest, ClickAndEscapeCancel) {
    ASSERT_FALSE(StartProgram(kCaptureOnly).empty()) << app_->Errors();
    ASSERT_TRUE(CaptureCommand("area"));
    ASSERT_FALSE(WaitForWizard().empty());
    // A click in place presses and releases at one point, so it gives a zero-size selection.
    testing::RunAndCapture("xdotool", {"mousemove", "300", "300", "click", "1"});
    EXPECT_TRUE(testing::WaitUntil([&] { return State("Visible") == "1"; }));
    ASSERT_TRUE(CaptureCommand("area"));
    ASSERT_FALSE(WaitForWizard().empty());
    // The button is pressed and the pointer moved, but not released, so Escape arrives in the
    // middle of the drag.
    testing::RunAndCapture(
        "xdotool", {"mousemove", "100", "100", "mousedown", "1", "mousemove", "400", "400"});
    testing::RunAndCapture("xdotool", {"key", "Escape"});
    EXPECT_TRUE(testing::WaitUntil([&] { return State("Visible") == "1"; }));
    // The button is released only after the window is back, so the held button does not affect
    // later steps, and the wizard must already be gone.
    testing::RunAndCapture("xdotool", {"mouseup", "1"});
    EXPECT_TRUE(FindWindows("^Cropped Capture").empty());
    EXPECT_TRUE(StoredCaptures().empty());
}

// Two monitors, the primary one on the right: "Use only Primary Monitor" grabs exactly that
// monitor (the wizard covers it alone); without it the wizard spans the whole desktop.
TEST_F(CaptureE2eTest, PrimaryMonitorOptionGrabsExactlyThePrimaryMonitor) {
    // The left monitor is 1000 x 1080 at x 0; the primary one is 920 x 900 at x 1000, so the whole
    // desktop spans 1920 x 1080.
    MonitorLayout layout(
        {{"QUILL_LEFT", {0, 0, 1000, 1080}, false}, {"QUILL_RIGHT", {1000, 0, 920, 900}, true}});
    ASSERT_TRUE(layout.ok());
    // The green window runs from x 900 to 1200, across the boundary at x 1000.
    TestWindow green({900, 300, 300, 200}, 0x20c040, "green", false);  // across the monitors' edge
    ASSERT_TRUE(green.ok()) << green.Errors();
    struct Case {
        const char* name;
        const char* option;
        RootRect wizard;
        RootRect area;
    };
    // The captures folder persists between cases, so the expected count grows by one per case.
    size_t stored = 0;
    // PrimaryOnly drags inside the primary monitor. WholeDesktop drags from x 850 to 1150, across
    // both monitors.
    for (const Case& c : {Case{"PrimaryOnly",
                               "OptUsePrimaryMonitor_Checked=TRUE\n",
                               {1000, 0, 920, 900},
                               {1000, 250, 300, 300}},
                          Case{"WholeDesktop",
                               "OptUsePrimaryMonitor_Checked=FALSE\n",
                               {0, 0, 1920, 1080},
                               {850, 250, 300, 300}}}) {
        SCOPED_TRACE(c.name);
        // The last case's wizard covered part of the window: wait until it is painted again.
        ASSERT_TRUE(testing::WaitUntil([&] {
            const std::vector<uint32_t> shown = RootPixels(green.rect());
            return !shown.empty() && std::all_of(shown.begin(), shown.end(),
                                                 [](uint32_t p) { return p == 0x20c040u; });
        }));
        // Read before the program starts, so the main window is not yet on screen.
        const std::vector<uint32_t> expected = RootPixels(c.area);
        const std::string window = StartProgram(std::string(kCaptureOnly) + c.option);
        ASSERT_FALSE(window.empty()) << app_->Errors();
        // Moving the main window to (0,560) keeps it out of both drag areas.
        testing::RunAndCapture("xdotool", {"windowmove", "--sync", window, "0", "560"});
        ASSERT_TRUE(CaptureCommand("area"));
        const std::string wizard = WaitForWizard();
        ASSERT_FALSE(wizard.empty());
        const RootRect covered = WindowRect(wizard);
        EXPECT_EQ(covered.x, c.wizard.x);
        EXPECT_EQ(covered.y, c.wizard.y);
        EXPECT_EQ(covered.width, c.wizard.width);
        EXPECT_EQ(covered.height, c.wizard.height);
        Drag(c.area.x, c.area.y, c.area.x + c.area.width, c.area.y + c.area.height);
        ExpectPicture(WaitForStored(++stored), c.area.width, c.area.height, expected);
        // Ends this instance so the next case starts a fresh one with its own options.
        app_.reset();
    }
}

// At scale factors 1.5 and 2 every coordinate is still a screen pixel: the stored picture
// is exactly the dragged rectangle, to the pixel.
TEST_F(CaptureE2eTest, ScaledToolkitStillCropsExactScreenPixels) {
    TestWindow red({250, 120, 400, 300}, 0xd01020, "red", false);
    TestWindow blue({700, 400, 400, 300}, 0x1030f0, "blue", false);
    ASSERT_TRUE(red.ok() && blue.ok()) << red.Errors() << blue.Errors();
    // An odd origin and an odd size mean that halving, or scaling by 1.5 and rounding, would shift
    // or resize the crop by at least a pixel.
    const RootRect area{301, 151, 899, 701};
    const std::vector<uint32_t> expected = RootPixels(area);
    size_t stored = 0;
    for (const char* scale : {"1.5", "2"}) {
        SCOPED_TRACE(scale);
        // QT_SCALE_FACTOR is set for this program only, through StartProgram's env handling.
        const std::string window = StartProgram(kCaptureOnly, {}, {{"QT_SCALE_FACTOR", scale}});
        ASSERT_FALSE(window.empty()) << app_->Errors();
        // At (1300,100) the main window lies right of the drag area, which ends at x 1200.
        testing::RunAndCapture("xdotool", {"windowmove", "--sync", window, "1300", "100"});
        ASSERT_TRUE(CaptureCommand("area"));
        const std::string wizard = WaitForWizard();
        ASSERT_FALSE(wizard.empty());
        // Whatever the scale factor, the wizard spans the full 1920-pixel desktop width in screen
        // pixels.
        EXPECT_EQ(WindowRect(wizard).width, 1920);
        Drag(area.x, area.y, area.x + area.width, area.y + area.height);
        ExpectPicture(WaitForStored(++stored), area.width, area.height, expected);
        app_.reset();
    }
}

// The clipboard's picture comes back pixel for pixel; text on the clipboard disables both
// paste commands, a picture enables them again.
TEST_F(CaptureE2eTest, ClipboardPictureIsStoredPixelExactAndTextDisablesPaste) {
    const std::string png = ColourfulPng("clip.png", 123, 45);
    ASSERT_FALSE(StartProgram(kCaptureOnly).empty()) << app_->Errors();
    // Text goes on the clipboard first, so the paste commands start out disabled, not merely
    // unchanged.
    ClipboardText("just text");
    EXPECT_TRUE(testing::WaitUntil([&] {
        return State("ButtonPasteFromClipboard.enabled") == "0" &&
               State("Pastefromclipboard1.enabled") == "0";
    })) << ReadText(state_);
    ClipboardPicture(png);
    EXPECT_TRUE(testing::WaitUntil([&] {
        return State("ButtonPasteFromClipboard.enabled") == "1" &&
               State("Pastefromclipboard1.enabled") == "1";
    })) << ReadText(state_);
    ASSERT_TRUE(CaptureCommand("clipboard"));
    const std::string stored = WaitForStored(1);
    EXPECT_NE(stored.find("Clipboard.png"), std::string::npos) << stored;
    // The expected pixels are the source PNG's own, so the clipboard round trip must lose nothing.
    ExpectPicture(stored, 123, 45, PixelsOf(png));
    EXPECT_EQ(State("Visible"), "1") << "the window stays for a clipboard capture";
}

// The three modes: what is stored, and what is queued and sent.
TEST_F(CaptureE2eTest, ModesDecideWhatIsStoredAndWhatIsUploaded) {
    ASSERT_FALSE(StartImageHost().empty());
    const std::string png = ColourfulPng("clip.png", 64, 48);
    struct Case {
        const char* name;
        const char* buttons;
        bool stored;
        bool uploaded;
    };
    size_t storedSoFar = 0;
    for (const Case& c : {
             Case{"CaptureAndUpload",
                  "CaptureOptionButton_Down=TRUE\nUploadOptionButton_Down=TRUE\n", true, true},
             Case{"OnlyCapture", "CaptureOptionButton_Down=TRUE\nUploadOptionButton_Down=FALSE\n",
                  true, false},
             Case{"OnlyUpload", "CaptureOptionButton_Down=FALSE\nUploadOptionButton_Down=TRUE\n",
                  false, true},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(StartProgram(c.buttons).empty()) << app_->Errors();
        ClipboardPicture(png);
        EXPECT_TRUE(
            testing::WaitUntil([&] { return State("ButtonPasteFromClipboard.enabled") == "1"; }));
        ASSERT_TRUE(CaptureCommand("clipboard"));
        // Uploaded cases wait for the program's success label; the others wait for a new file in
        // the captures folder.
        if (c.uploaded) {
            ASSERT_TRUE(testing::WaitUntil([&] { return State("Label1") == "Picture sent!"; }))
                << ReadText(state_) << app_->Errors();
            // rfind at position 0 tests whether the last link starts with the http scheme.
            EXPECT_EQ(State("LastLink").rfind("http://", 0), 0u);
        } else {
            ASSERT_TRUE(testing::WaitUntil([&] { return StoredCaptures().size() > storedSoFar; }));
            EXPECT_EQ(State("LastLink"), "");
        }
        // The count rises only for modes that store, so OnlyUpload must leave it unchanged.
        storedSoFar += c.stored ? 1 : 0;
        EXPECT_EQ(StoredCaptures().size(), storedSoFar);
        EXPECT_EQ(State("FilesList"), "");
        app_.reset();
        // Ending the program and the xclip owner lets the next case's ClipboardPicture take the
        // clipboard afresh.
        clipboardOwners_.clear();
    }
}

// A capture that ends while an upload runs joins the queue behind the files already waiting
// and is sent after them, in order.
TEST_F(CaptureE2eTest, CaptureDuringAnUploadIsQueuedBehindThePendingFiles) {
    testing::ScriptedHttpServer server;
    const std::string answer = testing::ScriptedHttpServer::Answer(
        "200 OK",
        "<upload><links><original>http://h/i/x.png</original>"
        "<delete_page>http://h/d</delete_page></links></upload>");
    // The first reply is held back, so the first upload stays in flight until server.Release().
    server.Enqueue(testing::ScriptedHttpServer::Reply{answer, false, true});  // held
    server.Enqueue(answer);
    server.Enqueue(answer);
    ::setenv("QUILL_IMGUR_API_HOST", server.hostPort().c_str(), 1);
    ::setenv("QUILL_IMGUR_API_KEY", "0123456789abcdef0123456789abcdef", 1);
    ::setenv("QUILL_UPLOAD_REFERRER", "http://home.example/", 1);
    // These two files are passed on the command line, so they are queued ahead of any capture.
    const std::string first = WritePicture("first.png");
    const std::string second = WritePicture("second.png");
    const std::string png = ColourfulPng("clip.png", 40, 30);

    ASSERT_FALSE(StartProgram("UploadOptionButton_Down=TRUE\n", {first, second}).empty())
        << app_->Errors();
    // One request received means the first file's upload is running and blocked on the held reply.
    ASSERT_TRUE(testing::WaitUntil([&] { return server.Requests().size() == 1; }));
    ClipboardPicture(png);
    EXPECT_TRUE(
        testing::WaitUntil([&] { return State("ButtonPasteFromClipboard.enabled") == "1"; }));
    ASSERT_TRUE(CaptureCommand("clipboard"));
    // The dump mentioning Clipboard.png shows the capture has joined the queue while the upload is
    // still running.
    ASSERT_TRUE(testing::WaitUntil([&] {
        return ReadText(state_).find("Clipboard.png") != std::string::npos;
    })) << ReadText(state_);
    EXPECT_EQ(State("Uploading"), "1");
    const std::string text = ReadText(state_);
    // In the dump, second.png comes before Clipboard.png, so the capture was queued behind the
    // waiting file.
    EXPECT_LT(text.find("second.png"), text.find("Clipboard.png")) << text;

    // Releasing the held reply lets the queue drain; three requests in total cover both files and
    // the capture.
    server.Release();
    ASSERT_TRUE(testing::WaitUntil([&] { return server.Requests().size() == 3; }));
    ASSERT_TRUE(testing::WaitUntil(
        [&] { return State("Label1") == "Picture sent!" && State("FilesList").empty(); }));
    const std::vector<std::string> requests = server.Requests();
    // Request order matches queue order: the two command-line files first, then the capture.
    EXPECT_NE(requests[0].find("name=first.png"), std::string::npos);
    EXPECT_NE(requests[1].find("name=second.png"), std::string::npos);
    EXPECT_NE(requests[2].find("Clipboard.png"), std::string::npos);
}

// `--capture area` with no instance running starts one, which makes the request.
TEST_F(CaptureE2eTest, CaptureCommandStartsAnInstanceWhenNoneRuns) {
    // The same setup as StartProgram, except the program is started with the capture request
    // itself rather than as a second command.
    WriteOptions(std::string("OptCheckNewVersion_Checked=FALSE\n") + kCaptureOnly);
    state_ = dirs_.root() + "/window.state";
    ::setenv("QUILL_TEST_STATE_FILE", state_.c_str(), 1);
    app_ = StartApp({"--capture", "area"});
    ::unsetenv("QUILL_TEST_STATE_FILE");
    ASSERT_FALSE(WaitForWizard().empty()) << app_->Errors();
    // A 50 x 30 drag; only a non-empty stored file is checked here.
    Drag(100, 100, 150, 130);
    EXPECT_FALSE(WaitForStored(1).empty());
    EXPECT_TRUE(testing::WaitUntil([&] { return State("Visible") == "1"; }));
}

TEST_F(CaptureE2eTest, UnknownCaptureWordIsAUsageError) {
    auto command = StartApp({"--capture", "screen"});
    // An unknown capture word gives exit status 2 and a usage line that lists the accepted words.
    EXPECT_EQ(command->WaitForExit(), 2);
    EXPECT_NE(command->Errors().find("--capture area|window|active|clipboard"), std::string::npos);
}

}  // namespace
}  // namespace quill
