// Runs on the X server of $DISPLAY (Qt's xcb platform): what matters is what the server shows.
#include "platform/qt/window_resizer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <memory>

#include "fixtures/gui_test.h"

namespace quill {
namespace {

// The window's background colour; a grabbed pixel matching it means the server shows the window
// painted there.
const QColor kFill(0x33, 0x66, 0xCC);

class WindowResizerTest : public testing::GuiTest {
protected:
    // A fixed 200x150 size, filled with kFill, gives each test a known starting size and colour.
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->setAutoFillBackground(true);
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, kFill);
        window_->setPalette(palette);
        window_->setFixedSize(200, 150);
        // The WindowResizer is created before the window is shown.
        resizer_ = new WindowResizer(*window_);
    }

    void Show() {
        window_->show();
        // Waits until the server reports the window exposed and its bottom-right area actually
        // shows the fill, so later checks do not see an unpainted first frame.
        ASSERT_TRUE(ProcessEventsUntil([this] { return window_->windowHandle()->isExposed(); }));
        ASSERT_TRUE(ProcessEventsUntil(
            [this] { return Shows(QPoint(window_->width() - 5, window_->height() - 5)); }));
    }

    // Whether the server shows the window's colour at `at` (window coordinates).
    bool Shows(QPoint at) const {
        // Grabs one pixel from the server, which tests what is on screen rather than what the
        // widget believes it painted.
        const QImage shot =
            window_->screen()->grabWindow(window_->winId(), at.x(), at.y(), 1, 1).toImage();
        return !shot.isNull() && shot.pixelColor(0, 0).rgb() == kFill.rgb();
    }

    std::unique_ptr<QWidget> window_;
    WindowResizer* resizer_ = nullptr;
};

TEST_F(WindowResizerTest, WideningHoldsPaintingUntilTheNewBufferIsReadyThenPaintsItAll) {
    Show();
    // Widening a shown window takes the size at once and holds painting, with the backing store
    // already at the new size, until Preparing ends.
    resizer_->Resize(QSize(500, 150));
    EXPECT_EQ(window_->size(), QSize(500, 150));
    EXPECT_TRUE(resizer_->Preparing());
    EXPECT_FALSE(window_->updatesEnabled());
    EXPECT_EQ(window_->backingStore()->size(), QSize(500, 150));

    ASSERT_TRUE(ProcessEventsUntil([this] { return !resizer_->Preparing(); }));
    EXPECT_TRUE(window_->updatesEnabled());
    // (490, 140) lies in the part added by widening, while (5, 5) shows the old part is still
    // painted.
    EXPECT_TRUE(ProcessEventsUntil([this] { return Shows(QPoint(490, 140)); }))
        << "the newly shown part of the window was never painted";
    EXPECT_TRUE(Shows(QPoint(5, 5)));
}

TEST_F(WindowResizerTest, ResizeWhilePreparingEndsAtTheNewestSize) {
    Show();
    // A second Resize during preparation must leave the backing store, and then the window, at the
    // newest size, even though it is narrower in one direction.
    resizer_->Resize(QSize(600, 150));
    resizer_->Resize(QSize(300, 400));
    EXPECT_EQ(window_->backingStore()->size(), QSize(300, 400));

    ASSERT_TRUE(ProcessEventsUntil([this] { return !resizer_->Preparing(); }));
    // The window manager answers both requests in turn, so the first may still show a while.
    EXPECT_TRUE(ProcessEventsUntil([this] { return window_->size() == QSize(300, 400); }));
    EXPECT_TRUE(window_->updatesEnabled());
    EXPECT_TRUE(ProcessEventsUntil([this] { return Shows(QPoint(290, 390)); }));
}

// With the window hidden, or with painting already held by someone else, Resize only sets the size
// and starts no preparation.
TEST_F(WindowResizerTest, HiddenWindowOrHeldPaintingOnlyTakesTheSize) {
    resizer_->Resize(QSize(400, 100));
    EXPECT_EQ(window_->size(), QSize(400, 100));
    EXPECT_FALSE(resizer_->Preparing());
    EXPECT_TRUE(window_->updatesEnabled());

    Show();
    window_->setUpdatesEnabled(false);  // someone else holds the painting
    resizer_->Resize(QSize(250, 120));
    EXPECT_EQ(window_->size(), QSize(250, 120));
    EXPECT_FALSE(resizer_->Preparing());
    // Painting held by the caller stays held; the resizer does not enable updates it did not
    // disable.
    EXPECT_FALSE(window_->updatesEnabled()) << "painting is released by whoever held it";
}

}  // namespace
}  // namespace quill
