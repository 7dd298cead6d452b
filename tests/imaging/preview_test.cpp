/*
 * Tests the model behind the preview. LoadPic picks a decoder from the file extension, ignoring
 * case, and fits the picture into the given box. It returns whether to show a scaled bitmap, a GIF
 * or nothing. The model keeps the full decoded picture as a shared pointer for the clipboard. The
 * tests check scaling, release of the previous picture, which extensions leave the clip alone,
 * that failures change nothing, and that the headless load sets the clip without scaling.
 */
#include "imaging/preview.h"

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/user_dirs.h"
#include "imaging/bmp_codec.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "support/errors.h"
#include "test_pictures.h"

namespace quill {
namespace {

// Each test gets a fresh model built on a waiter.
class PreviewModelTest : public testing::UserDirsTest {
protected:
    SleepingWaiter waiter_;
    PreviewModel model_{waiter_};
};

TEST_F(PreviewModelTest, ScalesIntoTheBoxAndKeepsTheFullPictureForTheClipboard) {
    struct Case {
        std::string name;
        std::string bytes;
        int width, height;
    };
    for (const Case& c :
         {Case{"wide.jpg", EncodeJpeg(testing::GradientPicture(2000, 1000), 85), 428, 214},
          Case{"small.PNG", EncodePng(testing::GradientPicture(100, 100)), 306, 306},
          Case{"shot.bmp", EncodeBmp(testing::GradientPicture(50, 20)), 428, 171}}) {
        // In a 428 x 306 box, 50 x 20 is limited by width: 428 / 50 = 8.56, and 20 x 8.56 = 171.2,
        // which gives 171. 100 x 100 is limited by height and gives 306 x 306.
        const PreviewPicture shown = model_.LoadPic(WriteTempFile(c.name, c.bytes), 428, 306);
        EXPECT_EQ(shown.kind, PreviewPicture::Kind::Scaled) << c.name;
        EXPECT_EQ(shown.scaled.width, c.width) << c.name;
        EXPECT_EQ(shown.scaled.height, c.height) << c.name;
        ASSERT_TRUE(model_.LastImageClip());
        // The clip keeps the full decoded width, not the scaled one.
        EXPECT_EQ(model_.LastImageClip()->width, c.name == "wide.jpg"    ? 2000
                                                 : c.name == "small.PNG" ? 100
                                                                         : 50);
        EXPECT_TRUE(model_.CopyImageEnabled());
    }
}

// The picture shown before is let go of when the next one comes (freed on a worker), and
// one still held elsewhere (the clipboard's copy) stays whole.
TEST_F(PreviewModelTest, ThePictureShownBeforeIsReleased) {
    const std::string first =
        WriteTempFile("first.bmp", EncodeBmp(testing::GradientPicture(40, 30)));
    const std::string second =
        WriteTempFile("second.bmp", EncodeBmp(testing::GradientPicture(20, 10)));
    model_.LoadPic(first, 428, 306);
    // A weak pointer watches the picture without keeping it alive.
    std::weak_ptr<const Bitmap> released = model_.LastImageClip();
    model_.LoadPic(second, 428, 306);
    // Expiry is checked as soon as LoadPic returns, so the release has finished by then.
    EXPECT_TRUE(released.expired());
    std::shared_ptr<const Bitmap> held = model_.LastImageClip();
    model_.LoadPic(first, 428, 306);
    // The model no longer holds the second picture, yet `held` still reads it whole.
    ASSERT_EQ(held.use_count(), 1);
    EXPECT_EQ(held->width, 20);
    EXPECT_EQ(model_.LastImageClip()->width, 40);
}

TEST_F(PreviewModelTest, GifAndOtherExtensionsLeaveTheClipAlone) {
    EXPECT_FALSE(model_.CopyImageEnabled());
    // Only a header is written, and the load still reports a GIF; copying stays disabled.
    EXPECT_EQ(model_.LoadPic(WriteTempFile("shot.GIF", "GIF89a"), 428, 306).kind,
              PreviewPicture::Kind::Gif);
    EXPECT_FALSE(model_.CopyImageEnabled());
    model_.LoadPic(WriteTempFile("a.bmp", EncodeBmp(testing::GradientPicture(3, 3))), 428, 306);
    const auto clip = model_.LastImageClip();
    for (const char* name : {"b.gif", "c.tif", "d.jpeg"}) {
        const auto kind = model_.LoadPic(WriteTempFile(name, "whatever"), 428, 306).kind;
        // Among these, only .gif gives a kind; ".jpeg" is not taken as JPEG and gives None.
        EXPECT_EQ(kind, std::string(name) == "b.gif" ? PreviewPicture::Kind::Gif
                                                     : PreviewPicture::Kind::None);
        // None of these loads replaces the kept clip.
        EXPECT_EQ(model_.LastImageClip(), clip) << name;
    }
}

TEST_F(PreviewModelTest, UndecodableFileChangesNothing) {
    model_.LoadPic(WriteTempFile("a.png", EncodePng(testing::GradientPicture(4, 4))), 428, 306);
    const auto clip = model_.LastImageClip();
    EXPECT_THROW(model_.LoadPic(WriteTempFile("fake.jpg", "plain text"), 428, 306), QuillError);
    // A missing file also throws.
    EXPECT_THROW(model_.LoadPic(dirs_.tempDir() + "/missing.png", 428, 306), QuillError);
    EXPECT_EQ(model_.LastImageClip(), clip);
}

TEST_F(PreviewModelTest, HeadlessLoadDecodesWithoutScaling) {
    PreviewModel fresh(waiter_);
    // A failed headless load leaves copying disabled.
    EXPECT_THROW(fresh.LoadPicHeadless(WriteTempFile("x.bmp", "BMnonsense")), QuillError);
    EXPECT_FALSE(fresh.CopyImageEnabled());
    fresh.LoadPicHeadless(WriteTempFile("y.jpg", EncodeJpeg(testing::GradientPicture(64, 32), 90)));
    // The headless load sets the clip at the picture's full size.
    ASSERT_TRUE(fresh.LastImageClip());
    EXPECT_EQ(fresh.LastImageClip()->width, 64);
}

}  // namespace
}  // namespace quill
