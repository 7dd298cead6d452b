// The area capture in a Wayland session, end to end: the real program on a headless sway,
// the frozen screen from the desktop's screenshot portal, the drag from a virtual pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fixtures/user_dirs.h"
#include "fixtures/wait.h"
#include "fixtures/wayland_desktop.h"
#include "imaging/png_codec.h"
#include "support/bitmap.h"
#include "support/file_io.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::WaitUntil;
using testing::WaylandDesktop;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A screen whose every pixel differs from its neighbours, so a crop one pixel off shows.
Bitmap Background() {
    Bitmap picture = MakeBitmap(kWidth, kHeight, 3);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = picture.Row(y);
        for (int x = 0; x < kWidth; ++x) {
            row[3 * x] = static_cast<uint8_t>(x * 255 / kWidth);
            row[3 * x + 1] = static_cast<uint8_t>(y * 255 / kHeight);
            row[3 * x + 2] = static_cast<uint8_t>((x ^ y) * 7);
        }
    }
    return picture;
}

Bitmap Crop(const Bitmap& picture, int left, int top, int width, int height) {
    Bitmap part = MakeBitmap(width, height, picture.channels);
    for (int y = 0; y < height; ++y) {
        std::copy_n(picture.Row(top + y) + static_cast<size_t>(left) * picture.channels,
                    part.Stride(), part.Row(y));
    }
    return part;
}

class WaylandSmokeTest : public testing::UserDirsTest {
protected:
    void SetUp() override {
        const std::vector<std::string> missing = WaylandDesktop::MissingPrograms();
        if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing) {
                names += " " + name;
            }
            GTEST_SKIP() << "no headless Wayland desktop on this machine; missing:" << names;
        }
    }

    std::string Root() const { return dirs_.root(); }

    // The sway configuration: one output showing Background().
    std::string WriteDesktopConfig() const {
        const std::string background = Root() + "/background.png";
        std::ofstream(background, std::ios::binary) << EncodePng(Background());
        const std::string config = Root() + "/sway.conf";
        std::ofstream(config) << "output HEADLESS-1 resolution " << kWidth << "x" << kHeight
                              << " position 0 0 bg " << background << " fill\n";
        return config;
    }

    // Capture only: the picture is stored, nothing is sent.
    void WriteOptions() const {
        fs::create_directories(dirs_.configHome() + "/QuilletUploader");
        std::ofstream(dirs_.configHome() + "/QuilletUploader/QuilletUploader.ini")
            << "[QuilletUploader]\nOptCheckNewVersion_Checked=FALSE\n"
               "CaptureOptionButton_Down=TRUE\nUploadOptionButton_Down=FALSE\nPopupMenu2_Tag=1\n";
    }

    std::string WaitForStoredCapture() const {
        const std::string folder = dirs_.dataHome() + "/Quillet Uploader/Captures";
        std::string stored;
        WaitUntil([&] {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(folder, ec)) {
                if (entry.file_size(ec) > 0) {
                    stored = entry.path().string();
                }
            }
            return !stored.empty();
        });
        return stored;
    }
};

TEST_F(WaylandSmokeTest, AreaDragStoresThatRegionOfThePortalsPicture) {
    const std::string config = WriteDesktopConfig();
    WriteOptions();
    WaylandDesktop desktop(Root(), config);
    ASSERT_TRUE(desktop.ok()) << desktop.Errors();
    const std::string pointer = desktop.Install(QUILL_VIRTUAL_POINTER_PATH);
    const std::string program = desktop.Install(QUILL_UPLOADER_PATH);

    // The seat has a pointer before the program starts, so the program takes it up.
    const auto seatPointer = desktop.Start(pointer, {"1280", "720", "hold"});
    ASSERT_TRUE(WaitUntil([&] {
        return desktop.Run("swaymsg", {"-t", "get_seats"}).find("virtual pointer") !=
               std::string::npos;
    })) << seatPointer->Errors();

    // What the screen shows, as the portal's back end reads it.
    const std::string screenFile = Root() + "/home/screen.png";
    desktop.Run("grim", {screenFile});
    const Bitmap screen = DecodePng(ReadFileBytes(screenFile));
    ASSERT_EQ(screen.width, kWidth);
    ASSERT_EQ(screen.height, kHeight);

    const auto app = desktop.Start(program, {"--capture", "area"});
    ASSERT_TRUE(WaitUntil([&] { return desktop.HasWindow("Cropped Capture"); }))
        << ::testing::PrintToString(desktop.WindowTitles()) << "\n"
        << app->Errors() << desktop.Errors();
    int played = -1;
    desktop.Run(pointer,
                {"1280", "720", "move", "100", "100", "press", "move", "250", "200", "move", "400",
                 "300", "release"},
                &played);
    ASSERT_EQ(played, 0);

    const std::string stored = WaitForStoredCapture();
    ASSERT_FALSE(stored.empty()) << app->Errors();
    const Bitmap picture = DecodePng(ReadFileBytes(stored));
    const Bitmap expected = Crop(screen, 100, 100, 300, 200);
    ASSERT_EQ(picture.width, expected.width);
    ASSERT_EQ(picture.height, expected.height);
    ASSERT_EQ(picture.channels, expected.channels);
    EXPECT_TRUE(picture.pixels == expected.pixels)
        << "the stored picture is not the dragged region";
}

}  // namespace
}  // namespace quill
