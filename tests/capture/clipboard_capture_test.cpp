/*
 * Checks that ClipboardCapture::ProcessClipboardPaste turns the clipboard's picture into a PNG in
 * the temporary folder and hands that path to the upload queue. It also checks that failures end
 * with one prompt message, no file and no run of the tail. Each test sets the fake clipboard's
 * fields before the call and reads the result back from the fixture's recorders (prompts_,
 * uploads_, log_) and the temporary folder.
 */
#include "capture/clipboard_capture.h"

#include <gtest/gtest.h>

#include "processing_fixture.h"
#include "support/file_io.h"

namespace quill {
namespace {

class ClipboardCaptureTest : public testing::ProcessingFixture {
protected:
    fake::FakeClipboard clipboard_;
    // Settings are passed as a lambda, so every paste reads settings_ as it stands at that moment
    // rather than a copy taken when the fixture is built.
    ClipboardCapture capture_{
        {clipboard_, prompts_, waiter_, namer_, tail_, [this] { return settings_; }}};
};

TEST_F(ClipboardCaptureTest, PictureComesBackPixelExactUnderTheClipboardLabel) {
    // A width of 37 at three channels gives rows of 111 bytes, which do not fit four-byte rows, so
    // any row-stride slip would shift pixels and fail the exact comparison.
    Bitmap picture = MakeBitmap(37, 5, 3);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        // Values wrap modulo 256, so neighbouring bytes differ and a one-byte offset anywhere
        // shows.
        picture.pixels[i] = static_cast<uint8_t>(i * 31);
    }
    clipboard_.image = picture;
    const std::string png = capture_.ProcessClipboardPaste();
    EXPECT_EQ(png, TempFolder() + "2011-03-13 - 14.05.09 ~ Clipboard.png");
    const Bitmap saved = DecodePng(ReadFileBytes(png));
    EXPECT_EQ(saved.width, 37);
    EXPECT_EQ(saved.height, 5);
    EXPECT_TRUE(saved.pixels == picture.pixels);
    EXPECT_EQ(uploads_.queued, (std::vector<std::string>{png}));
    // Only the PNG remains; any intermediate file the capture wrote has been deleted by the end of
    // the call.
    EXPECT_EQ(TempFiles().size(), 1u) << "the raw bitmap is gone";
    EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(ClipboardCaptureTest, TransparencyIsComposedOntoWhite) {
    Bitmap picture = MakeBitmap(2, 1, 4);
    // Two RGBA pixels: the first is red with alpha 0, so on white it becomes 255,255,255; the
    // second is opaque blue and stays 0,0,255.
    picture.pixels = {255, 0, 0, 0, 0, 0, 255, 255};
    clipboard_.image = picture;
    const Bitmap saved = DecodePng(ReadFileBytes(capture_.ProcessClipboardPaste()));
    EXPECT_EQ(saved.channels, 3);
    EXPECT_EQ(saved.pixels, (PixelBuffer{255, 255, 255, 0, 0, 255}));
}

TEST_F(ClipboardCaptureTest, NoPictureOrAnEmptyOneEndsWithAMessageAndNoFile) {
    struct Case {
        const char* name;
        bool hasImage;
        std::optional<Bitmap> image;
        const char* message;
    };
    // A bitmap with zero width but a non-zero height counts as empty, which is a different failure
    // from having no picture at all.
    Bitmap empty;
    empty.width = 0;
    empty.height = 4;
    // Having no image on the clipboard, and having one that cannot be read, both give "Clipboard
    // error". A picture that decodes but is empty gives "Capture Error".
    for (const Case& c : {Case{"Text", false, std::nullopt, "Clipboard error"},
                          Case{"Unreadable", true, std::nullopt, "Clipboard error"},
                          Case{"Empty", true, empty, "Capture Error"}}) {
        SCOPED_TRACE(c.name);
        // prompts_ collects messages across iterations, so it is cleared first to let each case
        // expect exactly one.
        prompts_.messages.clear();
        clipboard_.hasImage = c.hasImage;
        clipboard_.image = c.image;
        EXPECT_EQ(capture_.ProcessClipboardPaste(), "");
        EXPECT_EQ(prompts_.messages, (std::vector<std::string>{c.message}));
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_TRUE(log_.calls.empty()) << "the tail does not run";
    }
}

}  // namespace
}  // namespace quill
