// The cropping wizard as a Wayland session shows it: full screen on an output, over the
// screenshot portal's picture (the logical layout at the largest scale). The offscreen
// layout has a 320x200 output at scale 1 and a 160x100 one at scale 2 on its right, so the
// picture is 960x400 and the right output's part of it is (640, 0, 320, 200).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <vector>

#include "capture/gui/crop_wizard_fs.h"
#include "fixtures/gui_test.h"

namespace quill {
namespace {

class CropWizardOutputsTest : public testing::GuiTest {
protected:
    CropWizardOutputsTest() : pixels_(static_cast<size_t>(320 * 200 * 4)) {}

    static void Mouse(TCropWizardFS& w, QEvent::Type type, QPoint at) {
        QWidget* image = Find<QWidget>(&w, "Image1");
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), image->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(image, &event);
    }

    std::vector<uint8_t> pixels_;
    ScreenPixels picture_{pixels_.data(), 320, 200, 320 * 4};
};

TEST_F(CropWizardOutputsTest, PrimaryOutputAtScaleTwoIsCoveredAndCroppedInPicturePixels) {
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    QScreen* right = QGuiApplication::screens()[1];
    TCropWizardFS wizard(nullptr, true);
    QScreen* shownOn = nullptr;
    QRect shownAt;
    QTimer::singleShot(0, &wizard, [&] {
        shownOn = wizard.screen();
        shownAt = wizard.geometry();
        Mouse(wizard, QEvent::MouseButtonPress, {10, 5});
        Mouse(wizard, QEvent::MouseMove, {30, 25});
        Mouse(wizard, QEvent::MouseButtonRelease, {30, 25});
    });
    const std::optional<ScreenRect> crop = wizard.Exec(picture_, {640, 0, 320, 200});
    EXPECT_EQ(shownOn, right);
    EXPECT_EQ(shownAt, right->geometry());
    EXPECT_TRUE(wizard.windowState() & Qt::WindowFullScreen);
    // Logical (10, 5) to (30, 25) on a scale-2 output: every device pixel is one of the
    // picture's.
    EXPECT_EQ(crop, (ScreenRect{20, 10, 40, 40}));
}

TEST_F(CropWizardOutputsTest, WholeLayoutGoesToTheOutputHoldingItsCorner) {
    TCropWizardFS wizard(nullptr, true);
    QScreen* shownOn = nullptr;
    QTimer::singleShot(0, &wizard, [&] {
        shownOn = wizard.screen();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&wizard, &escape);
    });
    wizard.Exec(picture_, {0, 0, 960, 400});
    EXPECT_EQ(shownOn, QGuiApplication::screens()[0]);
}

}  // namespace
}  // namespace quill
