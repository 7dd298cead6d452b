/*
 * Tests the Qt preview pane, which loads a picture file, shows it scaled into its fixed box
 * anchored top-left, and keeps the full decoded picture for copying. Each test gets a fresh parent
 * window holding one pane from the fixture. It loads temporary files into the pane and checks the
 * pixmap, the kept clip, the copy-enabled signal and the context menu's Edit entry. The failure
 * cases check that bad files throw QuillError and leave the shown pixmap unchanged.
 */
#include "imaging/gui/preview_pane.h"

#include <QAction>
#include <QMenu>

#include "../test_pictures.h"
#include "fixtures/gui_test.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "support/errors.h"

namespace quill {
namespace {

// The members are declared in this order because the initializer of pane_ uses waiter_ and
// window_, which must already be constructed.
class PreviewPaneTest : public testing::GuiTest {
protected:
    SleepingWaiter waiter_;
    QWidget window_;
    PreviewPane* pane_ = new PreviewPane(waiter_, nullptr, &window_);
};

TEST_F(PreviewPaneTest, ShowsTheScaledPictureTopLeftAndOffersTheFullOneForCopying) {
    PreviewPane* pane = Find<PreviewPane>(&window_, "Image1");
    ASSERT_EQ(pane, pane_);
    EXPECT_EQ(pane_->size(), QSize(428, 306));
    EXPECT_EQ(pane_->alignment(), Qt::AlignLeft | Qt::AlignTop);
    int enabled = 0;
    // Each true adds 1 and each false adds 100, so a total of 1 means exactly one enabling signal
    // and no disabling one.
    QObject::connect(pane_, &PreviewPane::CopyImageEnabledChanged,
                     [&](bool on) { enabled += on ? 1 : 100; });

    pane_->LoadPic(WriteTempFile("big.jpg", EncodeJpeg(testing::GradientPicture(2000, 1000), 85)));
    // 2000 x 1000 in a 428 x 306 box is limited by width: the scale is 428 / 2000 = 0.214, which
    // gives a height of 214.
    EXPECT_EQ(pane_->pixmap().size(), QSize(428, 214));
    ASSERT_TRUE(pane_->LastImageClip());
    EXPECT_EQ(pane_->LastImageClip()->width, 2000);
    EXPECT_EQ(pane_->LastImageClip()->height, 1000);
    EXPECT_TRUE(pane_->CopyImageEnabled());
    EXPECT_EQ(enabled, 1);

    pane_->LoadPic(WriteTempFile("t.png", EncodePng(testing::GradientPicture(10, 10, 4))));
    // A 10 x 10 picture is enlarged until the 306-pixel height fills the box, which gives 306 x
    // 306.
    EXPECT_EQ(pane_->pixmap().size(), QSize(306, 306));
    EXPECT_TRUE(pane_->LastImageClip()->HasAlpha());
    EXPECT_EQ(enabled, 1) << "enabled once, never again";
}

TEST_F(PreviewPaneTest, GifIsShownAtItsOwnSizeAndCopyKeepsTheLastPicture) {
    pane_->LoadPic(WriteTempFile("p.png", EncodePng(testing::GradientPicture(30, 30))));
    // The GIF is shown at its own 20 x 10 size, while the clip keeps the 30-wide PNG loaded just
    // before.
    pane_->LoadPic(std::string(QUILL_IMAGING_DATA) + "/shot.gif");
    EXPECT_EQ(pane_->pixmap().size(), QSize(20, 10));
    ASSERT_TRUE(pane_->LastImageClip());
    EXPECT_EQ(pane_->LastImageClip()->width, 30);
}

TEST_F(PreviewPaneTest, ErrorsLeaveThePaneAsItWas) {
    pane_->LoadPic(WriteTempFile("p.png", EncodePng(testing::GradientPicture(30, 30))));
    const QImage before = pane_->pixmap().toImage();
    EXPECT_THROW(pane_->LoadPic(WriteTempFile("bad.jpg", "text")), QuillError);
    EXPECT_THROW(pane_->LoadPic(WriteTempFile("bad.gif", "text")), QuillError);
    // An unknown extension throws nothing and changes nothing.
    pane_->LoadPic(WriteTempFile("x.tif", "whatever"));
    EXPECT_EQ(pane_->pixmap().toImage(), before);
}

// The picture's menu offers "Edit" on the file shown: disabled before any, then the last
// picture shown (a file the pane does not show leaves it as it was).
TEST_F(PreviewPaneTest, EditEntryOpensTheFileShown) {
    // There is no context menu until an Edit entry is added.
    EXPECT_EQ(pane_->ContextMenu(), nullptr);
    std::vector<std::string> edited;
    pane_->AddEditEntry([&](const std::string& path) { edited.push_back(path); });
    QMenu* menu = Find<QMenu>(&window_, "PreviewMenu");
    ASSERT_EQ(menu, pane_->ContextMenu());
    QAction* entry = Find<QAction>(menu, "EditPreview");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "Edit");
    // The menu refreshes the entry when it is about to show, and with no picture loaded yet the
    // entry stays disabled.
    emit menu->aboutToShow();
    EXPECT_FALSE(entry->isEnabled());

    const std::string shown = WriteTempFile("p.png", EncodePng(testing::GradientPicture(30, 30)));
    pane_->LoadPic(shown);
    // The .tif load leaves `shown` as the file the pane shows.
    pane_->LoadPic(WriteTempFile("x.tif", "whatever"));
    emit pane_->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(entry->isEnabled());
    entry->trigger();
    menu->hide();
    // The callback got exactly one path, the last file actually shown.
    EXPECT_EQ(edited, std::vector<std::string>{shown});
}

}  // namespace
}  // namespace quill
