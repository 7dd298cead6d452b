/*
 * Drives the cropping wizard with synthetic mouse and key events on a generated BGRX picture, and
 * checks the rectangle Exec returns, the live size text and the drawn pixels. Run builds a wizard
 * and queues the scripted user action on a zero-delay timer, so the action runs inside Exec's
 * event loop once the window is up. Mouse and Drag deliver events to the picture child named
 * "Image1". Picture works out the expected on-screen colour of any source pixel, so the drawing
 * test can compare against lightened or inverted values.
 */
#include "capture/gui/cropping_wizard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <vector>

#include "capture/lighten.h"
#include "fixtures/gui_test.h"
#include "platform/fake/fake_screen_grabber.h"

namespace quill {
namespace {

// Small enough that every x * 4 and y * 5 below stays within a byte, at most 252 and 235.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

class CropWizardTest : public testing::GuiTest {
protected:
    CropWizardTest() : pixels_(kWidth * kHeight * 4) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Four bytes a pixel with rows packed and no padding, so the stride is kWidth * 4,
                // as picture_ declares.
                uint8_t* p = pixels_.data() + (y * kWidth + x) * 4;
                p[0] = static_cast<uint8_t>(x * 4);
                p[1] = static_cast<uint8_t>(y * 5);
                p[2] = static_cast<uint8_t>(200 - x);
                // The fourth byte stays zero; every colour check masks it off with 0xffffff.
                p[3] = 0;
            }
        }
    }

    // Runs the wizard; `user` acts on it once it is shown.
    std::optional<Rect> Run(const std::function<void(CroppingWizard&)>& user,
                            const PointerEvents* pointer = nullptr) {
        CroppingWizard wizard(pointer);
        // A zero-delay timer fires only after Exec has entered its event loop, so `user` acts on
        // the shown wizard; with `wizard` as its context, the timer is dropped if the wizard is
        // gone.
        QTimer::singleShot(0, &wizard, [&] { user(wizard); });
        return wizard.Exec(picture_, where_);
    }

    static QWidget* PictureView(CroppingWizard& w) { return Find<QWidget>(&w, "Image1"); }

    static void Mouse(CroppingWizard& w, QEvent::Type type, QPoint at,
                      Qt::MouseButton button = Qt::LeftButton, uint64_t timestamp = 0) {
        QWidget* image = PictureView(w);
        // A press or move reports `button` as held, and a release reports nothing held, as a real
        // release does; a move names no changing button.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, QPointF(at), image->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        // The timestamp lets a fake pointer source match this event to an exact desktop position,
        // as ExactEventPositionsWinOverScaledOnes relies on.
        event.setTimestamp(timestamp);
        QApplication::sendEvent(image, &event);
    }

    static void Drag(CroppingWizard& w, QPoint from, QPoint to,
                     Qt::MouseButton button = Qt::LeftButton) {
        Mouse(w, QEvent::MouseButtonPress, from, button);
        Mouse(w, QEvent::MouseMove, to, button);
        Mouse(w, QEvent::MouseButtonRelease, to, button);
    }

    // The grabbed pixel at (x, y) as 0xRRGGBB after `f` on each channel.
    uint32_t Picture(int x, int y, const std::function<uint8_t(uint8_t)>& f) const {
        // Byte 2 is red and byte 0 is blue, so the buffer is BGRX; `f` maps each channel before
        // packing.
        const uint8_t* p = pixels_.data() + (y * kWidth + x) * 4;
        return static_cast<uint32_t>(f(p[2])) << 16 | static_cast<uint32_t>(f(p[1])) << 8 | f(p[0]);
    }

    std::vector<uint8_t> pixels_;
    // Declared after pixels_, whose buffer is sized in the initialiser list before this pointer is
    // taken; the constructor body only overwrites bytes, so data() stays valid.
    ScreenPixels picture_{pixels_.data(), kWidth, kHeight, kWidth * 4};
    // The desktop rectangle the picture covers; one test moves it to check how desktop positions
    // map into the picture.
    Rect where_{0, 0, kWidth, kHeight};
};

TEST_F(CropWizardTest, DragsWithEitherButtonSelectTheSameRectangle) {
    QString sizeText;
    // The label is read mid-drag, before the release ends Exec: (30 - 10) by (25 - 10) gives
    // 20x15.
    EXPECT_EQ(Run([&](CroppingWizard& w) {
                  Mouse(w, QEvent::MouseButtonPress, {10, 10});
                  Mouse(w, QEvent::MouseMove, {30, 25});
                  sizeText = Find<QLabel>(&w, "Label2")->text();
                  Mouse(w, QEvent::MouseButtonRelease, {30, 25});
              }),
              (Rect{10, 10, 20, 15}));
    EXPECT_EQ(sizeText, "20x15");
    // Dragging up and left with the right button gives the same normalised rectangle, while the
    // size text keeps the signs: 10 - 30 = -20 and 10 - 25 = -15.
    EXPECT_EQ(Run([&](CroppingWizard& w) {
                  Mouse(w, QEvent::MouseButtonPress, {30, 25}, Qt::RightButton);
                  Mouse(w, QEvent::MouseMove, {10, 10}, Qt::RightButton);
                  sizeText = w.SizeText();
                  Mouse(w, QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton);
              }),
              (Rect{10, 10, 20, 15}));
    EXPECT_EQ(sizeText, "-20x-15");
}

// One window serves every capture: each starts without a selection, on its own picture.
TEST_F(CropWizardTest, WizardShownAgainStartsAfresh) {
    // Built once here rather than through Run, so that both Exec calls share one wizard.
    CroppingWizard wizard(nullptr);
    QTimer::singleShot(0, &wizard, [&] {
        Mouse(wizard, QEvent::MouseButtonPress, {1, 2});
        Mouse(wizard, QEvent::MouseMove, {9, 9});
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&wizard, &escape);
    });
    // Escape mid-drag cancels, and the press and move it interrupted must leave no selection for
    // the next Exec.
    EXPECT_EQ(wizard.Exec(picture_, where_), std::nullopt);
    // An 8 x 6 all-black picture, unlike the fixture's, which shows the second Exec draws its own
    // picture.
    std::vector<uint8_t> small(8 * 6 * 4, 0);
    QImage shown;
    QTimer::singleShot(0, &wizard, [&] {
        EXPECT_EQ(wizard.SizeText(), "");
        shown = PictureView(wizard)->grab().toImage();
        Mouse(wizard, QEvent::MouseButtonRelease, {4, 4});  // no press yet: nothing
        Drag(wizard, {2, 3}, {40, 40});
    });
    // The drag ends at (40, 40), outside the 8 x 6 picture, so the result is clipped to its edges:
    // 8 - 2 = 6 wide and 6 - 3 = 3 high.
    EXPECT_EQ(wizard.Exec({small.data(), 8, 6, 8 * 4}, {0, 0, 8, 6}), (Rect{2, 3, 6, 3}));
    // Black lightened by 150 is 150 on each channel, which is 0x96.
    EXPECT_EQ(shown.pixel(0, 0) & 0xffffff, 0x969696u) << "black shown lightened";
}

TEST_F(CropWizardTest, ClickEscapeAndCloseCancel) {
    EXPECT_EQ(Run([](CroppingWizard& w) {
                  // A right-button click with no movement selects nothing and ends the wizard
                  // without a rectangle.
                  Drag(w, {5, 5}, {5, 5}, Qt::RightButton);
              }),
              std::nullopt);
    EXPECT_EQ(Run([](CroppingWizard& w) {
                  Mouse(w, QEvent::MouseButtonPress, {5, 5});
                  Mouse(w, QEvent::MouseMove, {40, 40});
                  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                  QApplication::sendEvent(&w, &escape);
              }),
              std::nullopt);
    // Closing the window counts as a cancel.
    EXPECT_EQ(Run([](CroppingWizard& w) { w.close(); }), std::nullopt);
}

// Positions come from the exact event positions in desktop pixels when they are known (a
// scaled toolkit rounds its own); an event they do not know falls back to its own position.
TEST_F(CropWizardTest, ExactEventPositionsWinOverScaledOnes) {
    // The picture sits at desktop (1000, 200), so an exact desktop position maps into the picture
    // by subtracting this origin.
    where_ = {1000, 200, kWidth, kHeight};
    fake::FakePointerEvents pointer;
    // Press (timestamp 7) and release (timestamp 9) have exact positions; the move at timestamp 8
    // has none.
    pointer.positions = {{{PointerEventKind::Press, 7}, {1003, 204}},
                         {{PointerEventKind::Release, 9}, {1013, 205}}};
    EXPECT_EQ(Run(
                  [](CroppingWizard& w) {
                      // The event's own (50, 40) is ignored, and the press lands at 1003 - 1000,
                      // 204 - 200 = (3, 4).
                      Mouse(w, QEvent::MouseButtonPress, {50, 40}, Qt::LeftButton, 7);
                      Mouse(w, QEvent::MouseMove, {30, 30}, Qt::LeftButton, 8);
                      // With no exact position, the move uses its own (30, 30): 30 - 3 = 27 and 30
                      // - 4 = 26.
                      EXPECT_EQ(w.SizeText(), "27x26") << "an unknown event: its own position";
                      // The release maps to (13, 5), giving 13 - 3 = 10 by 5 - 4 = 1.
                      Mouse(w, QEvent::MouseButtonRelease, {60, 45}, Qt::LeftButton, 9);
                  },
                  &pointer),
              (Rect{3, 4, 10, 1}));
}

// The picture shows lightened, the selection as its negative, and the size text sits on a
// white box 20 pixels left of and 5 below the pointer.
TEST_F(CropWizardTest, ShowsTheLightenedPictureWithTheSelectionInverted) {
    QImage shown;
    Run([&](CroppingWizard& w) {
        EXPECT_EQ(w.windowTitle(), "Cropped Capture");
        EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
        // The view is one widget pixel per picture pixel, which the pixel comparisons below rely
        // on.
        EXPECT_EQ(PictureView(w)->size(), QSize(kWidth, kHeight));
        Mouse(w, QEvent::MouseButtonPress, {40, 10});
        Mouse(w, QEvent::MouseMove, {60, 20});
        // Grabbed mid-drag, while the selection from (40, 10) to (60, 20) is on screen.
        shown = PictureView(w)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &escape);
    });
    ASSERT_EQ(shown.size(), QSize(kWidth, kHeight));
    auto lighten = [](uint8_t c) { return LightenByte(c, 150); };
    auto inverted = [](uint8_t c) { return static_cast<uint8_t>(255 - LightenByte(c, 150)); };
    auto at = [&](int x, int y) { return shown.pixel(x, y) & 0xffffff; };
    EXPECT_EQ(at(0, 0), Picture(0, 0, lighten));
    EXPECT_EQ(at(39, 10), Picture(39, 10, lighten));
    // The selection covers x 40..59 and y 10..19: the press point is inside it, but the move
    // point's column and row are not, as (60, 19) and (50, 20) show.
    EXPECT_EQ(at(40, 10), Picture(40, 10, inverted));
    EXPECT_EQ(at(59, 19), Picture(59, 19, inverted));
    EXPECT_EQ(at(60, 19), Picture(60, 19, lighten));
    EXPECT_EQ(at(50, 20), Picture(50, 20, lighten));
    // (40, 25) is the box's top-left corner; (39, 25), just left of it, is still plain lightened
    // picture.
    EXPECT_EQ(at(40, 25), 0xffffffu) << "the text box starts at (60 - 20, 20 + 5)";
    EXPECT_EQ(at(39, 25), Picture(39, 25, lighten));
}

}  // namespace
}  // namespace quill
