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
#include "platform/screen_grabber.h"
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

// The colours alone: grim writes an alpha channel for some layouts, always opaque.
Bitmap Opaque(const Bitmap& picture) {
    if (!picture.HasAlpha()) {
        return picture;
    }
    Bitmap rgb = MakeBitmap(picture.width, picture.height, 3);
    for (size_t i = 0, o = 0; i < picture.pixels.size(); i += 4, o += 3) {
        std::copy_n(&picture.pixels[i], 3, &rgb.pixels[o]);
    }
    return rgb;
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

    // The sway configuration: outputs of 1280 x 720 pixels side by side at `scales`, each
    // showing Background(). The first output exists at start; the others are made later
    // (`AddOutputs`), as a headless compositor makes them on request.
    std::string WriteDesktopConfig(const std::vector<int>& scales) const {
        const std::string background = Root() + "/background.png";
        std::ofstream(background, std::ios::binary) << EncodePng(Background());
        std::string config = Root() + "/sway.conf";
        std::ofstream out(config);
        int x = 0;
        for (size_t i = 0; i < scales.size(); ++i) {
            out << "output HEADLESS-" << i + 1 << " resolution " << kWidth << "x" << kHeight
                << " position " << x << " 0 scale " << scales[i] << " bg " << background
                << " fill\n";
            x += kWidth / scales[i];
        }
        return config;
    }

    static bool AddOutputs(const WaylandDesktop& desktop, size_t count) {
        for (size_t i = 2; i <= count; ++i) {
            desktop.Run("swaymsg", {"create_output"});
            const std::string name = "HEADLESS-" + std::to_string(i);
            if (!WaitUntil([&] {
                    return desktop.Run("swaymsg", {"-t", "get_outputs"}).find(name) !=
                           std::string::npos;
                })) {
                return false;
            }
        }
        return true;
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

    struct Drag {
        int fromX, fromY, toX, toY;  // logical pixels of the desktop
    };

    // `quill-uploader --capture area` on a desktop of outputs at `scales`, and a drag with
    // the left button; checks that the stored picture is `expected` of the screen as the
    // portal's back end reads it (at the largest scale).
    void CaptureAreaAndCompare(const std::vector<int>& scales, Drag drag, const Rect& expected) {
        const std::string config = WriteDesktopConfig(scales);
        WriteOptions();
        WaylandDesktop desktop(Root(), config);
        ASSERT_TRUE(desktop.ok()) << desktop.Errors();
        ASSERT_TRUE(AddOutputs(desktop, scales.size()));
        const std::string pointer = desktop.Install(QUILL_VIRTUAL_POINTER_PATH);
        const std::string program = desktop.Install(QUILL_UPLOADER_PATH);
        desktop.Install(QUILL_UPLOADER_GUI_PATH);  // the command runs it from beside itself
        int layoutWidth = 0;
        for (const int scale : scales) {
            layoutWidth += kWidth / scale;
        }
        const std::string extentX = std::to_string(layoutWidth);
        const std::string extentY = std::to_string(kHeight);

        // The seat has a pointer before the program starts, so the program takes it up.
        const auto seatPointer = desktop.Start(pointer, {extentX, extentY, "hold"});
        ASSERT_TRUE(WaitUntil([&] {
            return desktop.Run("swaymsg", {"-t", "get_seats"}).find("virtual pointer") !=
                   std::string::npos;
        })) << seatPointer->Errors();

        const std::string screenFile = Root() + "/home/screen.png";
        desktop.Run("grim", {screenFile});
        const Bitmap screen = Opaque(DecodePng(ReadFileBytes(screenFile)));

        const auto app = desktop.Start(program, {"--capture", "area"});
        // One wizard window on each output.
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<std::string> titles = desktop.WindowTitles();
            return std::count(titles.begin(), titles.end(), "Cropped Capture") ==
                   static_cast<std::ptrdiff_t>(scales.size());
        })) << ::testing::PrintToString(desktop.WindowTitles())
            << "\n"
            << app->Errors() << desktop.Errors();
        const auto at = [](int x, int y) {
            return std::vector<std::string>{"move", std::to_string(x), std::to_string(y)};
        };
        std::vector<std::string> steps = {extentX, extentY};
        for (const auto& step : {at(drag.fromX, drag.fromY),
                                 {"press"},
                                 at((drag.fromX + drag.toX) / 2, (drag.fromY + drag.toY) / 2),
                                 at(drag.toX, drag.toY),
                                 {"release"}}) {
            steps.insert(steps.end(), step.begin(), step.end());
        }
        int played = -1;
        desktop.Run(pointer, steps, &played);
        ASSERT_EQ(played, 0);

        const std::string stored = WaitForStoredCapture();
        ASSERT_FALSE(stored.empty()) << app->Errors();
        const Bitmap picture = DecodePng(ReadFileBytes(stored));
        const Bitmap wanted = Crop(screen, expected.x, expected.y, expected.width, expected.height);
        ASSERT_EQ(picture.width, wanted.width);
        ASSERT_EQ(picture.height, wanted.height);
        ASSERT_EQ(picture.channels, wanted.channels);
        EXPECT_TRUE(picture.pixels == wanted.pixels)
            << "the stored picture is not the dragged region";
    }
};

TEST_F(WaylandSmokeTest, AreaDragStoresThatRegionOfThePortalsPicture) {
    CaptureAreaAndCompare({1}, {100, 100, 400, 300}, {100, 100, 300, 200});
}

// Outputs at scales 1 and 2: the portal's picture is the layout at scale 2; the drag starts
// on the first output and ends on the second.
TEST_F(WaylandSmokeTest, DragAcrossOutputsOfTwoScalesStoresThatRegionAtTheLargerScale) {
    CaptureAreaAndCompare({1, 2}, {1200, 100, 1400, 200}, {2400, 200, 400, 200});
}

}  // namespace
}  // namespace quill
