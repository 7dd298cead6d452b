// The editor window offscreen, driven as a user drives it: tools by their keys, drawing with
// the mouse on the view, typing, undo, zoom, finishing and cancelling. Run at scale factors
// 1 and 2 (see CMakeLists.txt): 100% is one picture pixel per device pixel at both.
#include "annotate/gui/editor_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "annotate/gui/editor_tool_bar.h"
#include "annotate/gui/editor_view.h"
#include "annotate/gui/flatten.h"
#include "fixtures/gui_test.h"
#include "platform/fake/fake_ports.h"

namespace quill {
namespace {

Bitmap Gradient(int width, int height) {
    Bitmap b = MakeBitmap(width, height, 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.Row(y) + static_cast<size_t>(x) * 3;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 90;
        }
    }
    return b;
}

uint32_t RgbAt(const Bitmap& b, int x, int y) {
    const uint8_t* p = b.Row(y) + static_cast<size_t>(x) * b.channels;
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

class EditorWindowTest : public testing::GuiTest {
protected:
    std::unique_ptr<EditorWindow> Open(int width = 200, int height = 150) {
        picture_ = std::make_shared<const Bitmap>(Gradient(width, height));
        auto window =
            std::make_unique<EditorWindow>(picture_, QStringLiteral("shot.png"), store_, waiter_);
        QObject::connect(window.get(), &EditorWindow::finished, [this, w = window.get()] {
            finished_ = true;
            result_ = w->TakeResult();
        });
        window->resize(900, 700);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    // Where picture pixel `p` is on the view's viewport.
    static QPoint At(EditorWindow& w, QPoint p) {
        return w.View().ToViewport(QPointF(p) + QPointF(0.5, 0.5)).toPoint();
    }

    static void Drag(EditorWindow& w, QPoint from, QPoint to,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* viewport = w.View().viewport();
        QTest::mousePress(viewport, Qt::LeftButton, modifiers, At(w, from));
        QTest::mouseMove(viewport, At(w, (from + to) / 2));
        QTest::mouseMove(viewport, At(w, to));
        QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, At(w, to));
    }

    static void Key(EditorWindow& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&w.View(), static_cast<Qt::Key>(key), modifiers);
    }

    fake::FakeKeyValueStore store_;
    SleepingWaiter waiter_;
    std::shared_ptr<const Bitmap> picture_;
    bool finished_ = false;
    std::optional<Bitmap> result_;
};

// Tool keys choose tools (their tooltips say the key); a drag draws; Enter flattens: the
// rectangle's colour on its outline, the picture's own pixels exactly elsewhere.
TEST_F(EditorWindowTest, DrawnRectangleIsInTheFinishedPicture) {
    auto w = Open();
    Key(*w, Qt::Key_R);
    EXPECT_EQ(w->Session().Tool(), ToolKind::Rectangle);
    auto* toolBar = w->findChild<EditorToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->ToolAction(ToolKind::Rectangle)->toolTip(), QStringLiteral("Rectangle (R)"));
    ToolStyle style = w->Session().Style();
    style.colour = {250, 0, 0, 255};
    style.width = 4;
    style.filled = false;
    w->Session().SetStyle(style);

    Drag(*w, {40, 30}, {120, 90});
    ASSERT_EQ(w->Session().Items().size(), 1u);
    Key(*w, Qt::Key_Return);
    ASSERT_TRUE(finished_);
    ASSERT_TRUE(result_);
    ASSERT_EQ(result_->width, 200);
    ASSERT_EQ(result_->height, 150);
    const auto item = w->Session().Items().front().points;
    const int left = std::min(item[0].x, item[1].x);
    const int top = std::min(item[0].y, item[1].y);
    EXPECT_EQ(RgbAt(*result_, left, (top + 60)), 0xfa0000u);
    for (const QPoint p : {QPoint(5, 5), QPoint(80, 60), QPoint(199, 149), QPoint(150, 20)}) {
        EXPECT_EQ(RgbAt(*result_, p.x(), p.y()), RgbAt(*picture_, p.x(), p.y()))
            << p.x() << "," << p.y();
    }
}

// Ctrl+Z takes the drawing back and Ctrl+Y / Ctrl+Shift+Z bring it again.
TEST_F(EditorWindowTest, UndoAndRedoKeys) {
    auto w = Open();
    Key(*w, Qt::Key_E);
    Drag(*w, {20, 20}, {60, 50});
    Key(*w, Qt::Key_A);
    Drag(*w, {100, 100}, {150, 60});
    ASSERT_EQ(w->Session().Items().size(), 2u);
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Session().Items().size(), 1u);
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w->Session().Items().empty());
    Key(*w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w->Session().Items().size(), 1u);
    Key(*w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->Session().Items().size(), 2u);
}

// Letters typed into a text item are text, not tool keys; Escape ends the typing only.
TEST_F(EditorWindowTest, TypingTextDoesNotSwitchTools) {
    auto w = Open();
    Key(*w, Qt::Key_T);
    QTest::mouseClick(w->View().viewport(), Qt::LeftButton, Qt::NoModifier, At(*w, {30, 40}));
    ASSERT_TRUE(w->Session().EditingText());
    QTest::keyClicks(&w->View(), QStringLiteral("Run A"));
    EXPECT_EQ(w->Session().Tool(), ToolKind::Text);
    Key(*w, Qt::Key_Escape);
    EXPECT_FALSE(w->Session().EditingText());
    EXPECT_FALSE(finished_);
    ASSERT_EQ(w->Session().Items().size(), 1u);
    EXPECT_EQ(w->Session().Items().front().text, "Run A");
}

// While text is typed, Ctrl+C, Ctrl+X and Ctrl+V act on the text, not on the picture.
TEST_F(EditorWindowTest, ClipboardKeysActOnTheTypedText) {
    QApplication::clipboard()->clear();
    auto w = Open();
    Key(*w, Qt::Key_T);
    QTest::mouseClick(w->View().viewport(), Qt::LeftButton, Qt::NoModifier, At(*w, {30, 40}));
    QTest::keyClicks(&w->View(), QStringLiteral("hello"));
    for (int i = 0; i < 3; ++i) {
        Key(*w, Qt::Key_Left, Qt::ShiftModifier);
    }
    Key(*w, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("llo"));
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
    Key(*w, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w->Session().Items().front().text, "he");
    Key(*w, Qt::Key_Left, Qt::ControlModifier);
    Key(*w, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(w->Session().EditingText());
    Key(*w, Qt::Key_Escape);
    EXPECT_FALSE(finished_);
    ASSERT_EQ(w->Session().Items().size(), 1u);
    EXPECT_EQ(w->Session().Items().front().text, "llohe");
}

// An input method composes in place: the composition shows in the text at the caret, the
// view answers where the caret is and what surrounds it, and the committed text takes the
// composition's place.
TEST_F(EditorWindowTest, InputMethodComposesInPlace) {
    auto w = Open();
    EditorView& view = w->View();
    EXPECT_FALSE(view.inputMethodQuery(Qt::ImEnabled).toBool());
    Key(*w, Qt::Key_T);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, At(*w, {30, 40}));
    QTest::keyClicks(&view, QStringLiteral("ab"));
    EXPECT_TRUE(view.inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_TRUE(view.testAttribute(Qt::WA_InputMethodEnabled));
    const QRectF before = view.inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    EXPECT_GT(before.left(), At(*w, {30, 40}).x());
    EXPECT_TRUE(view.rect().contains(before.center().toPoint()));

    const QString kana = QString::fromUtf8("\xe3\x81\x8b\xe3\x81\xaa");
    QInputMethodEvent composing(kana, {{QInputMethodEvent::Cursor, 1, 1, QVariant()}});
    QApplication::sendEvent(&view, &composing);
    EXPECT_EQ(w->Session().Items().front().text, "ab\xe3\x81\x8b\xe3\x81\xaa");
    EXPECT_EQ(view.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("ab"));
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    EXPECT_GT(view.inputMethodQuery(Qt::ImCursorRectangle).toRectF().left(), before.left())
        << "the caret within the composition";

    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xe6\xbc\xa2\xe5\xad\x97"));
    QApplication::sendEvent(&view, &commit);
    EXPECT_EQ(w->Session().Items().front().text, "ab\xe6\xbc\xa2\xe5\xad\x97");
    EXPECT_EQ(view.inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
    Key(*w, Qt::Key_Escape);
    EXPECT_FALSE(view.inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(w->Session().Items().front().text, "ab\xe6\xbc\xa2\xe5\xad\x97");
}

// Escape with nothing drawn ends at once with no picture; with a drawing it asks, and
// "Cancel" in that question keeps the editor open.
TEST_F(EditorWindowTest, EscapeCancelsAndAsksWhenSomethingWasDrawn) {
    auto w = Open();
    Key(*w, Qt::Key_R);
    Drag(*w, {10, 10}, {50, 50});
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Cancel)->click();
    });
    Key(*w, Qt::Key_Escape);
    EXPECT_FALSE(finished_);
    w->activateWindow();  // the offscreen platform does not give it back after the box
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w->Session().Items().empty());
    EXPECT_FALSE(w->Session().Changed());
    Key(*w, Qt::Key_Escape);
    EXPECT_TRUE(finished_);
    EXPECT_FALSE(result_);
}

// At 100% one picture pixel is one device pixel, at any scale factor, and what the view
// shows there is the picture's own pixel.
TEST_F(EditorWindowTest, ActualSizeIsOnePicturePixelPerDevicePixel) {
    auto w = Open();
    Key(*w, Qt::Key_0, Qt::ControlModifier);
    EditorView& view = w->View();
    EXPECT_DOUBLE_EQ(view.Zoom(), 1.0);
    const double ratio = view.devicePixelRatioF();
    EXPECT_DOUBLE_EQ(view.ToViewport({110, 0}).x() - view.ToViewport({10, 0}).x(), 100 / ratio);
    const QImage shown = view.viewport()->grab().toImage();
    const QPointF corner = view.ToViewport({0, 0}) * ratio;
    for (const QPoint p : {QPoint(0, 0), QPoint(17, 3), QPoint(199, 149)}) {
        const QPoint device = (corner + QPointF(p)).toPoint();
        EXPECT_EQ(shown.pixel(device) & 0xffffff, RgbAt(*picture_, p.x(), p.y()))
            << p.x() << "," << p.y();
    }
}

// A picture larger than the window opens at "fit"; Ctrl+plus and Ctrl+minus step the zoom.
TEST_F(EditorWindowTest, LargePictureOpensFittedAndZoomSteps) {
    auto w = Open(4000, 3000);
    EditorView& view = w->View();
    EXPECT_TRUE(view.Fitting());
    EXPECT_LT(view.Zoom(), 0.5);
    const double fitted = view.Zoom();
    Key(*w, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(view.Zoom(), fitted);
    Key(*w, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_LT(view.Zoom(), fitted + 1e-9);
    Key(*w, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.Zoom(), 1.0);
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
}

// Prepared before it shows, a large picture opens fitted with its smoothed copy already made:
// the first paint draws that copy, one of its pixels per device pixel, across a row where the
// gradient wraps (an unsmoothed draw would jump from 255 to 0 there).
TEST_F(EditorWindowTest, PreparedWindowDrawsTheSmoothedCopyFromTheFirstPaint) {
    picture_ = std::make_shared<const Bitmap>(Gradient(4000, 3000));
    EditorWindow w(picture_, QStringLiteral("big.png"), store_, waiter_);
    w.PrepareToShow();
    EditorView& view = w.View();
    ASSERT_TRUE(view.Fitting());
    QApplication::processEvents();  // what comes before the first paint
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected =
        EditorView::ScaledCopy(*picture_, view.Zoom()).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull());
    const QPoint corner = (view.ToViewport({0, 0}) * view.devicePixelRatioF()).toPoint();
    const int y = expected.height() / 2;
    int differing = 0;
    for (int x = 0; x < expected.width(); ++x) {
        differing += shown.pixel(corner + QPoint(x, y)) != expected.pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

// A width chosen in the tool bar is the tool's from then on, also in the next editor.
TEST_F(EditorWindowTest, ToolStylesAreKeptForTheNextEditor) {
    {
        auto w = Open();
        Key(*w, Qt::Key_L);
        auto* width = w->findChild<QSpinBox*>(QStringLiteral("widthBox"));
        ASSERT_NE(width, nullptr);
        width->setValue(17);
        EXPECT_EQ(w->Session().Style().width, 17);
        Key(*w, Qt::Key_Escape);
        ASSERT_TRUE(finished_);
    }
    finished_ = false;
    auto w = Open();
    Key(*w, Qt::Key_L);
    EXPECT_EQ(w->Session().Style().width, 17);
}

// X and B choose redact and pixelate; blur has no key, and its tooltip and width box say it
// does not hide text. A pixelation shows in the view as it is flattened (away from its
// grips), and undo and redo take it back and bring it again.
TEST_F(EditorWindowTest, CoversByTheirKeysShownAsFlattenedAndUndone) {
    auto w = Open();
    auto* toolBar = w->findChild<EditorToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    Key(*w, Qt::Key_X);
    EXPECT_EQ(w->Session().Tool(), ToolKind::Redact);
    EXPECT_TRUE(toolBar->ToolAction(ToolKind::Redact)->toolTip().startsWith("Redact (X)"));
    EXPECT_TRUE(toolBar->ToolAction(ToolKind::Pixelate)->toolTip().contains("border"));
    const QString blurTip = toolBar->ToolAction(ToolKind::Blur)->toolTip();
    EXPECT_TRUE(blurTip.contains("does not hide text")) << blurTip.toStdString();
    EXPECT_TRUE(toolBar->ToolAction(ToolKind::Blur)->shortcut().isEmpty());
    toolBar->ToolAction(ToolKind::Blur)->trigger();
    EXPECT_EQ(w->Session().Tool(), ToolKind::Blur);
    auto* width = w->findChild<QSpinBox*>(QStringLiteral("widthBox"));
    ASSERT_NE(width, nullptr);
    EXPECT_TRUE(width->toolTip().contains("does not hide text"));

    Key(*w, Qt::Key_B);
    ASSERT_EQ(w->Session().Tool(), ToolKind::Pixelate);
    Drag(*w, {40, 30}, {120, 90});
    ASSERT_EQ(w->Session().Items().size(), 1u);
    Key(*w, Qt::Key_0, Qt::ControlModifier);
    const Bitmap flat = Flatten(w->Session());
    EditorView& view = w->View();
    const QImage shown = view.viewport()->grab().toImage();
    const QPointF corner = view.ToViewport({0, 0}) * view.devicePixelRatioF();
    for (const QPoint p : {QPoint(50, 40), QPoint(80, 60), QPoint(110, 80), QPoint(10, 10)}) {
        const QPoint device = (corner + QPointF(p)).toPoint();
        EXPECT_EQ(shown.pixel(device) & 0xffffff, RgbAt(flat, p.x(), p.y()))
            << p.x() << "," << p.y();
    }
    EXPECT_NE(RgbAt(flat, 80, 60), RgbAt(*picture_, 80, 60));

    Key(*w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w->Session().Items().empty());
    EXPECT_EQ(Flatten(w->Session()).pixels, picture_->pixels);
    Key(*w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Flatten(w->Session()).pixels, flat.pixels);
}

}  // namespace
}  // namespace quill
