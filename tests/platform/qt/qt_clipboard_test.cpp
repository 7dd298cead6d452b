/*
 * Checks the Qt clipboard wrapper. Its change handler fires on each change until it is replaced by
 * an empty function, and bitmaps survive a round trip with their pixel bytes and channel count
 * intact, three for opaque and four with alpha.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "fixtures/gui_test.h"
#include "platform/qt/qt_desktop.h"

namespace quill {
namespace {

using QtClipboardTest = testing::GuiTest;

TEST_F(QtClipboardTest, ReportsEveryChangeUntilTheHandlerIsRemoved) {
    QtClipboard clipboard;
    int changes = 0;
    clipboard.OnChanged([&] { ++changes; });
    QGuiApplication::clipboard()->setText(QStringLiteral("one"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return changes >= 1; }));
    EXPECT_EQ(clipboard.Text(), "one");
    EXPECT_FALSE(clipboard.HasImage());

    // An empty function removes the handler; one event pass then shows no further call.
    clipboard.OnChanged({});
    const int before = changes;
    QGuiApplication::clipboard()->setText(QStringLiteral("two"));
    QApplication::processEvents();
    EXPECT_EQ(changes, before);
}

TEST_F(QtClipboardTest, PicturesGoInAndComeBackWithTheirChannels) {
    QtClipboard clipboard;
    Bitmap opaque = MakeBitmap(3, 2, 3);
    // One changed byte makes the pixels non-uniform, so the comparison catches reordered rows or
    // channels.
    opaque.Row(1)[0] = 200;
    clipboard.SetImage(opaque);
    ASSERT_TRUE(clipboard.HasImage());
    const std::optional<Bitmap> back = clipboard.Image();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->channels, 3);
    EXPECT_EQ(back->pixels, opaque.pixels);

    Bitmap clear = MakeBitmap(2, 2, 4);
    // A partly transparent pixel makes the image come back with four channels rather than
    // flattened to three.
    clear.Row(0)[3] = 128;
    clipboard.SetImage(clear);
    ASSERT_TRUE(clipboard.Image());
    EXPECT_EQ(clipboard.Image()->channels, 4);
}

}  // namespace
}  // namespace quill
