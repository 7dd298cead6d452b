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

#include "capture/gui/cropping_wizard.h"
#include "capture/lighten.h"
#include "fixtures/gui_test.h"

namespace quill {
namespace {

class CropWizardOutputsTest : public testing::GuiTest {
protected:
    CropWizardOutputsTest() : pixels_(static_cast<size_t>(320 * 200 * 4)) {}

    static void Mouse(QWidget& w, QEvent::Type type, QPoint at) {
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
    CroppingWizard wizard(nullptr, true);
    QScreen* shownOn = nullptr;
    QRect shownAt;
    QTimer::singleShot(0, &wizard, [&] {
        shownOn = wizard.screen();
        shownAt = wizard.geometry();
        Mouse(wizard, QEvent::MouseButtonPress, {10, 5});
        Mouse(wizard, QEvent::MouseMove, {30, 25});
        Mouse(wizard, QEvent::MouseButtonRelease, {30, 25});
    });
    const std::optional<Rect> crop = wizard.Exec(picture_, {640, 0, 320, 200});
    EXPECT_EQ(shownOn, right);
    EXPECT_EQ(shownAt, right->geometry());
    EXPECT_TRUE(wizard.windowState() & Qt::WindowFullScreen);
    // Logical (10, 5) to (30, 25) on a scale-2 output: every device pixel is one of the
    // picture's.
    EXPECT_EQ(crop, (Rect{20, 10, 40, 40}));
}

TEST_F(CropWizardOutputsTest, WholeLayoutGoesToTheOutputHoldingItsCorner) {
    CroppingWizard wizard(nullptr, true);
    QScreen* shownOn = nullptr;
    QTimer::singleShot(0, &wizard, [&] {
        shownOn = wizard.screen();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&wizard, &escape);
    });
    wizard.Exec(picture_, {0, 0, 960, 400});
    EXPECT_EQ(shownOn, QGuiApplication::screens()[0]);
}

// The whole layout: each output shows its own part, the scale-1 output at half the
// picture's pixels; a drag that starts on one output and ends over the other crops across.
TEST_F(CropWizardOutputsTest, EveryOutputShowsItsPartAndADragCrossesThem) {
    std::vector<uint8_t> pixels(static_cast<size_t>(960 * 400 * 4));
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 960; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * 960 + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>((x >> 8) * 60);
        }
    }
    const ScreenPixels picture{pixels.data(), 960, 400, 960 * 4};
    // The lightened picture pixel as the wizard shows it.
    const auto shown = [&](int x, int y) {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 960 + x) * 4];
        return qRgb(LightenByte(p[2], 150), LightenByte(p[1], 150), LightenByte(p[0], 150));
    };
    CroppingWizard wizard(nullptr, true);
    size_t others = 0;
    QScreen* otherScreen = nullptr;
    bool otherHidden = false;
    QImage left, right;
    QTimer::singleShot(0, &wizard, [&] {
        others = wizard.OutputWindows().size();
        left = Find<QWidget>(&wizard, "Image1")->grab().toImage();
        if (others != 1) {
            return;
        }
        QWidget* other = wizard.OutputWindows()[0];
        otherScreen = other->screen();
        right = Find<QWidget>(other, "Image1")->grab().toImage();
        Mouse(wizard, QEvent::MouseButtonPress, {300, 50});
        Mouse(wizard, QEvent::MouseMove, {320, 55});  // the drag goes on over the right output
        Mouse(wizard, QEvent::MouseButtonRelease, {340, 60});
        otherHidden = !other->isVisible();
    });
    const std::optional<Rect> crop = wizard.Exec(picture, {0, 0, 960, 400});

    ASSERT_EQ(others, 1U);
    EXPECT_EQ(otherScreen, QGuiApplication::screens()[1]);
    ASSERT_EQ(left.size(), QSize(320, 200));
    ASSERT_EQ(right.size(), QSize(320, 200));  // 160 x 100 at scale 2
    for (const QPoint at : {QPoint(0, 0), QPoint(1, 1), QPoint(157, 93), QPoint(319, 199)}) {
        EXPECT_EQ(left.pixel(at), shown(2 * at.x(), 2 * at.y())) << at.x() << "," << at.y();
        EXPECT_EQ(right.pixel(at), shown(640 + at.x(), at.y())) << at.x() << "," << at.y();
    }
    EXPECT_EQ(crop, (Rect{600, 100, 80, 20}));
    EXPECT_TRUE(otherHidden);
}

TEST_F(CropWizardOutputsTest, EscapeOnAnotherOutputCancels) {
    std::vector<uint8_t> pixels(static_cast<size_t>(960 * 400 * 4));
    CroppingWizard wizard(nullptr, true);
    QTimer::singleShot(0, &wizard, [&] {
        ASSERT_EQ(wizard.OutputWindows().size(), 1U);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(wizard.OutputWindows()[0], &escape);
    });
    EXPECT_EQ(wizard.Exec({pixels.data(), 960, 400, 960 * 4}, {0, 0, 960, 400}), std::nullopt);
}

}  // namespace
}  // namespace quill
