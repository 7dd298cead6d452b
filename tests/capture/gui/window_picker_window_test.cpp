#include "capture/gui/window_picker_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "fixtures/gui_test.h"
#include "platform/fake/fake_windows.h"

namespace quill {
namespace {

constexpr uint32_t kEditorColour = 0x2080f0;
constexpr uint32_t kIconColour = 0xe02020;

// The picker over a 960 x 540 area: an editor, a minimised terminal with an icon, a
// transient dialog (no cell) and the desktop, in a 2 x 2 grid of 480 x 270 cells.
class DwmWindowsTest : public testing::GuiTest {
protected:
    DwmWindowsTest() {
        windows_.stacked = {
            {10, WindowKind::Normal, false, false, false, "Editor"},
            {11, WindowKind::Other, true, false, false, "Dialog"},
            {12, WindowKind::Normal, false, false, true, "Terminal"},
        };
        Bitmap icon = MakeBitmap(32, 32, 4);
        for (size_t i = 0; i < icon.pixels.size(); i += 4) {
            icon.pixels[i] = 0xe0;
            icon.pixels[i + 1] = 0x20;
            icon.pixels[i + 2] = 0x20;
            icon.pixels[i + 3] = 0xff;
        }
        windows_.icons[12] = icon;
        thumbnails_.colours[10] = kEditorColour;
        // The minimised terminal has no colour: a minimised window shows no pixels.
    }

    static QPoint Centre(const Rect& r) { return {(r.x + r.Right()) / 2, (r.y + r.Bottom()) / 2}; }
    QRgb PixelAt(QPoint at) { return picker_.grab().toImage().pixel(at); }
    void Move(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, picker_.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&picker_, &move);
    }
    // Runs the picker and does `user` once it is up.
    std::optional<WindowId> PickWhile(std::function<void()> user) {
        QTimer::singleShot(0, &picker_, std::move(user));
        return picker_.Pick();
    }

    fake::FakeWindowSystem windows_;
    fake::FakeLiveThumbnails thumbnails_;
    WindowPickerWindow picker_{windows_, thumbnails_, QRect(0, 0, 960, 540)};
};

// A colour at `alpha` of 255 over black, as the cells and the background are drawn.
int Dimmed(uint32_t colour, int shift, int alpha) {
    return static_cast<int>(std::lround(((colour >> shift) & 0xff) * alpha / 255.0));
}

TEST_F(DwmWindowsTest, ThumbnailsFitTheirCells) {
    picker_.Start();
    EXPECT_TRUE(thumbnails_.began);
    ASSERT_EQ(thumbnails_.added.size(), 4u);  // background, editor, terminal, desktop
    EXPECT_EQ(thumbnails_.added[0].window, fake::FakeWindowSystem::kRoot);
    EXPECT_EQ(thumbnails_.added[0].maxWidth, 480);  // drawn dim: half the resolution
    EXPECT_EQ(thumbnails_.added[0].maxHeight, 270);
    const std::vector<WindowId> cells = {10, 12, fake::FakeWindowSystem::kRoot};
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto& added = thumbnails_.added[i + 1];
        EXPECT_EQ(added.window, cells[i]);
        EXPECT_LE(added.maxWidth, 465);
        EXPECT_GT(added.maxWidth, 400);
        EXPECT_LT(added.maxHeight, 270);
        EXPECT_GT(added.maxHeight, 200);
    }
}

TEST_F(DwmWindowsTest, CellsShowTheirWindowDimUntilThePointerIsOverThem) {
    picker_.Start();
    const PickerCell& editor = picker_.Picker().Cells()[0];
    const QPoint centre = Centre(editor.rect);
    const QRgb dim = PixelAt(centre);
    EXPECT_NEAR(qRed(dim), Dimmed(kEditorColour, 16, 175), 2);
    EXPECT_NEAR(qGreen(dim), Dimmed(kEditorColour, 8, 175), 2);
    EXPECT_NEAR(qBlue(dim), Dimmed(kEditorColour, 0, 175), 2);

    Move(centre);
    EXPECT_TRUE(picker_.Picker().Lit(0));
    EXPECT_EQ(PixelAt(centre) & 0xffffff, kEditorColour);

    // A window that changes shows its new picture.
    thumbnails_.Change(10, 0x808000);
    EXPECT_EQ(PixelAt(centre) & 0xffffff, 0x808000u);

    Move(QPoint(950, 10));  // off every cell
    EXPECT_FALSE(picker_.Picker().Lit(0));
}

// The desktop shows dimly behind the grid, also around a lit cell's picture.
TEST_F(DwmWindowsTest, DimDesktopBehindTheCells) {
    thumbnails_.colours[fake::FakeWindowSystem::kRoot] = 0xffffff;
    thumbnails_.sizes[fake::FakeWindowSystem::kRoot] = {960, 540};
    picker_.Start();
    const Rect editor = picker_.Picker().Cells()[0].rect;
    const QPoint beside(editor.x + 3, (editor.y + editor.Bottom()) / 2);  // left of the picture
    EXPECT_NEAR(qRed(PixelAt(beside)), 50, 2);
    Move(Centre(editor));
    ASSERT_TRUE(picker_.Picker().Lit(0));
    // The lit cell alone is painted again.
    QImage painted(picker_.size(), QImage::Format_RGB32);
    painted.fill(Qt::magenta);
    picker_.render(&painted, QPoint(), QRegion(editor.x, editor.y, editor.width, editor.height));
    EXPECT_NEAR(qRed(painted.pixel(beside)), 50, 2);
}

TEST_F(DwmWindowsTest, MinimisedWindowShowsItsIcon) {
    picker_.Start();
    const PickerCell& terminal = picker_.Picker().Cells()[1];
    ASSERT_TRUE(terminal.minimised);
    const QRgb icon = PixelAt(Centre(terminal.rect) - QPoint(0, 10));
    EXPECT_NEAR(qRed(icon), Dimmed(kIconColour, 16, 175), 2);
    EXPECT_NEAR(qGreen(icon), Dimmed(kIconColour, 8, 175), 2);
}

TEST_F(DwmWindowsTest, LeftClickPicksTheWindowAndEndsTheThumbnails) {
    picker_.Start();
    const QPoint terminal = Centre(picker_.Picker().Cells()[1].rect);
    const std::optional<WindowId> picked =
        PickWhile([&] { QTest::mouseClick(&picker_, Qt::LeftButton, {}, terminal); });
    EXPECT_EQ(picked, WindowId{12});
    EXPECT_EQ(windows_.activated, (std::vector<WindowId>{12}));
    EXPECT_EQ(thumbnails_.ended, 1);
    EXPECT_FALSE(picker_.isVisible());
}

TEST_F(DwmWindowsTest, EscapeAndRightClickCancel) {
    picker_.Start();
    EXPECT_FALSE(PickWhile([&] {
        // A click in the gap between two cells does nothing; Escape then cancels.
        QTest::mouseClick(&picker_, Qt::LeftButton, {}, QPoint(472, 100));
        QTest::keyClick(&picker_, Qt::Key_Escape);
    }));
    picker_.Start();
    EXPECT_FALSE(PickWhile([&] {
        QTest::mouseClick(&picker_, Qt::RightButton, {}, Centre(picker_.Picker().Cells()[0].rect));
    }));
    EXPECT_TRUE(windows_.activated.empty());
    EXPECT_EQ(thumbnails_.ended, 2);
}

}  // namespace
}  // namespace quill
