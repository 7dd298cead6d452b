/*
 * Tests DecodedPictureCache, which keeps a shared decoded Bitmap for a path together with the
 * file's identity; Find returns it only while the file on disk still has that identity. The other
 * tests show the cache shared by HeadlessPreview and ProcessResize. The preview keeps what it
 * decodes, the resize reuses that picture instead of decoding the file again, and a PNG the resize
 * writes is kept so that the preview takes it without decoding.
 */
#include "imaging/decoded_picture_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fixtures/user_dirs.h"
#include "imaging/bmp_codec.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "imaging/preview.h"
#include "imaging/process_resize.h"
#include "support/file_io.h"
#include "test_pictures.h"

namespace quill {
namespace {

class DecodedPictureCacheTest : public testing::UserDirsTest {
protected:
    // A 40x30 gradient BMP written for each test, and a separately made copy of the same picture
    // to keep for it.
    std::string path_ = WriteTempFile("shot.bmp", EncodeBmp(testing::GradientPicture(40, 30)));
    std::shared_ptr<const Bitmap> picture_ =
        std::make_shared<const Bitmap>(testing::GradientPicture(40, 30));
    DecodedPictureCache cache_;
};

TEST_F(DecodedPictureCacheTest, FindsThePictureOnlyForTheSameFileUnchanged) {
    const struct {
        const char* name;
        void (*change)(const std::string& path);
        bool found;
    } cases[] = {
        {"Unchanged", [](const std::string&) {}, true},
        {"Rewritten",
         [](const std::string& p) {
             WriteFileAtomic(p, EncodeBmp(testing::GradientPicture(40, 30)));
         },
         false},
        {"Touched",
         [](const std::string& p) {
             // The access time is left alone (UTIME_OMIT) and only the modification time is set,
             // to 12345 seconds; that alone is enough for the picture to no longer be found.
             const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             ::utimensat(AT_FDCWD, p.c_str(), times, 0);
         },
         false},
        {"Removed", [](const std::string& p) { std::filesystem::remove(p); }, false},
    };
    // Each case rewrites the file, keeps the picture under its current identity, applies one
    // change, then looks it up.
    for (const auto& c : cases) {
        // Rewriting with identical bytes still counts as a change ("Rewritten" is not found), so
        // identity is not the file's contents.
        WriteFileAtomic(path_, EncodeBmp(testing::GradientPicture(40, 30)));
        cache_.Keep(path_, *FileIdentity::Of(path_), picture_);
        c.change(path_);
        EXPECT_EQ(cache_.Find(path_) == picture_, c.found) << c.name;
        // Another path is never found, whatever happened to this one.
        EXPECT_EQ(cache_.Find(path_ + "x"), nullptr) << c.name;
    }
}

// The preview's decoding is what the size optimisation encodes: a picture kept for the file
// that differs from its contents shows that the file was not decoded again, unless it changed.
TEST_F(DecodedPictureCacheTest, SizeOptimisationTakesThePreviewsPicture) {
    SleepingWaiter waiter;
    HeadlessPreview preview(waiter, &cache_);
    preview.LoadPic(path_);
    // The cache holds the very pointer the preview shows, not a copy.
    ASSERT_EQ(cache_.Find(path_), preview.Model().LastImageClip());

    const Bitmap other = testing::NoisePicture(40, 30, 7);
    // The noise picture is kept under the unchanged file's identity, so if the resize output
    // matches it, the resize took the cached picture rather than decoding the gradient.
    cache_.Keep(path_, *FileIdentity::Of(path_), picture_ = std::make_shared<const Bitmap>(other));
    ResizeOptions options;
    options.qLower = false;
    const ResizeEnvironment env{waiter, [](const std::string&) {}, "", &cache_};
    const std::string kept = ProcessResize(path_, false, true, options, env).path;
    EXPECT_EQ(DecodePng(ReadFileBytes(kept)).pixels, other.pixels);

    // Rewriting the file changes its identity, so this resize decodes the gradient again.
    WriteFileAtomic(path_, EncodeBmp(testing::GradientPicture(40, 30)));
    const std::string fresh = ProcessResize(path_, false, true, options, env).path;
    EXPECT_EQ(DecodePng(ReadFileBytes(fresh)).pixels, testing::GradientPicture(40, 30).pixels);
}

// A PNG the size optimisation writes is previewed without being decoded (the preview's
// picture is the very one encoded, with its transparency); a JPEG is decoded as written.
TEST_F(DecodedPictureCacheTest, PreviewOfAWrittenPngTakesThePictureEncoded) {
    SleepingWaiter waiter;
    HeadlessPreview preview(waiter, &cache_);
    const ResizeEnvironment env{waiter, [](const std::string&) {}, "", &cache_};
    for (const int channels : {3, 4}) {
        const Bitmap source = testing::NoisePicture(64, 48, 3, channels);
        const std::string raw = WriteTempFile("raw.png", EncodePng(source));
        ResizeOptions options;
        options.qLower = false;
        const std::string png = ProcessResize(raw, false, true, options, env).path;
        // The resize keeps its own output under the written PNG's path, for 3 and for 4 channels.
        const std::shared_ptr<const Bitmap> kept = cache_.Find(png);
        ASSERT_NE(kept, nullptr) << channels;
        preview.LoadPic(png);
        // Same pointer: the preview took the kept picture, transparency included, without decoding
        // the PNG.
        EXPECT_EQ(preview.Model().LastImageClip(), kept) << channels;
        EXPECT_EQ(kept->pixels, DecodePng(ReadFileBytes(png)).pixels) << channels;
        EXPECT_EQ(kept->channels, channels);
    }
    ResizeOptions jpeg;
    jpeg.encoding = ResizeOptions::Encoding::Jpeg85;
    const std::string out = ProcessResize(path_, false, true, jpeg, env).path;
    // A JPEG output is not kept, so the preview decodes it and gets the bytes as written.
    EXPECT_EQ(cache_.Find(out), nullptr);
    preview.LoadPic(out);
    EXPECT_EQ(preview.Model().LastImageClip()->pixels, DecodeJpeg(ReadFileBytes(out)).pixels);
}

}  // namespace
}  // namespace quill
