/*
 * Checks that a ModeButton toggles its checked state and face colour on click, and that it paints
 * white left-aligned text under a brighter upper half. Both tests size the button to 55 by 19 and
 * read pixels from a grab, so the fixed coordinates depend on that size.
 */
#include "app/gui/mode_button.h"

#include <gtest/gtest.h>

#include <QTest>

#include "fixtures/gui_test.h"

namespace quill {
namespace {

using ModeButtonTest = testing::GuiTest;

// Each call grabs again, so it sees the paint for the button's current state.
QColor FaceAt(ModeButton& button) {
    // Low on the face, below the gloss and left of nothing: the text starts at x 4.
    return button.grab().toImage().pixelColor(2, button.height() - 3);
}

TEST_F(ModeButtonTest, ClickFlipsTheDownStateAndTheFaceColour) {
    ModeButton button(QStringLiteral("Upload"));
    button.resize(55, 19);
    button.show();
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(FaceAt(button), QColor(Qt::black));
    // (20, 10) lies well inside the 55 by 19 rectangle, so press and release both land on the
    // button and count as one click.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(FaceAt(button), QColor(0x80, 0x00, 0x00));
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(button.isChecked());
}

TEST_F(ModeButtonTest, DrawsWhiteLeftAlignedTextAndAGlossOnTop) {
    ModeButton button(QStringLiteral("Capture"));
    button.resize(55, 19);
    const QImage image = button.grab().toImage();
    auto brightness = [&](int x, int y) { return qGray(image.pixel(x, y)); };
    EXPECT_GT(brightness(3, 2), brightness(3, 16)) << "the upper part is glossed";
    int firstText = -1;
    int lastText = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 5; y < 15; ++y) {
            if (brightness(x, y) > 200) {
                firstText = firstText < 0 ? x : firstText;
                lastText = x;
            }
        }
    }
    ASSERT_GE(firstText, 0) << "white text drawn";
    EXPECT_LT(firstText, 10) << "aligned left";
    EXPECT_LT(lastText, 50);
    EXPECT_EQ(QString::fromLatin1(ModeButton::kModeHint).split("\r\n").size(), 7);
}

}  // namespace
}  // namespace quill
