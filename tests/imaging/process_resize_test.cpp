/*
 * Tests ProcessResize, which uses a picture's extension, its size limits and the forced flag to
 * decide whether to re-encode it into the temporary folder. The tests check the path it returns,
 * the files it leaves behind and the status lines it reports. The fixture builds a fresh
 * ResizeEnvironment for each call, and its status callback appends to statuses_, so a test can
 * read every status in order. Expected outputs come from the same codecs and picture generators,
 * so files can be compared byte for byte. Free tests cover ProcessedBaseName, ShowResizeFailure,
 * ParseKilobyteLimit and PictureOptimizer.
 */
#include "imaging/process_resize.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/case_name.h"
#include "fixtures/user_dirs.h"
#include "imaging/bmp_codec.h"
#include "imaging/capture_naming.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "platform/fake/fake_ports.h"
#include "support/errors.h"
#include "support/file_io.h"
#include "support/paths.h"
#include "test_pictures.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using Width = ResizeOptions::Width;
using Encoding = ResizeOptions::Encoding;

class ProcessResizeTest : public testing::UserDirsTest {
protected:
    // pics_ is created up front so tests can write source pictures into it before the first call.
    ProcessResizeTest() { fs::create_directories(pics_); }

    // Returns the whole outcome for tests that check the failure text or which box shows it; Run
    // keeps only the path.
    ResizeOutcome Process(const std::string& f, bool deleteOriginal, bool force,
                          const ResizeOptions& options) {
        // The lambda captures this, so statuses from every call in one test pile up in statuses_,
        // which nothing clears.
        const ResizeEnvironment env{waiter_,
                                    [this](const std::string& s) { statuses_.push_back(s); }, ""};
        return ProcessResize(f, deleteOriginal, force, options, env);
    }
    // The path to use from now on; empty when it failed.
    std::string Run(const std::string& f, bool deleteOriginal, bool force,
                    const ResizeOptions& options) {
        return Process(f, deleteOriginal, force, options).path;
    }

    // A bitmap file of the picture, padded with trailing bytes to `size` when given.
    std::string WriteBmp(const std::string& path, const Bitmap& picture, size_t size = 0) {
        std::string bytes = EncodeBmp(picture);
        // Zero means no padding. Padding can only grow the file, so the encoding must fit within
        // size. The trailing zero bytes make the file exactly size bytes, e.g. 2047 or 2048 to sit
        // on either side of a 2 KB limit.
        if (size > 0) {
            EXPECT_LE(bytes.size(), size);
            bytes.resize(size, '\0');
        }
        WriteFileAtomic(path, bytes);
        return path;
    }

    // TempFolder ends with "/", so a bare file name can be appended directly.
    std::string Temp(const std::string& name) const { return TempFolder() + name; }

    std::string pics_ = dirs_.root() + "/pics/";
    SleepingWaiter waiter_;
    std::vector<std::string> statuses_;
};

// Sets both the resize-if limit and the fall-back limit to "2" KB, so small test files can cross
// them.
ResizeOptions Opts(Width width, bool resizeIf, bool qLower, Encoding encoding = Encoding::Png) {
    return ResizeOptions{width, resizeIf, "2", encoding, qLower, "2"};
}

TEST_F(ProcessResizeTest, SizeTestsDecideWhetherToProcess) {
    struct Case {
        const char* name;
        ResizeOptions options;
        size_t size;  // limits are 2 KB = 2048 bytes
        bool unchanged;
    };
    const Bitmap small = testing::GradientPicture(8, 8);
    // A size of exactly 2048 bytes counts as reaching the limit and is processed, while 2047 is
    // left alone. A width target with no size test processes even a 300-byte file.
    for (const Case& c :
         {Case{"OriginalNoFallback", Opts(Width::Original, true, false), 5000, true},
          Case{"OriginalBelowQ", Opts(Width::Original, false, true), 2047, true},
          Case{"OriginalAtQ", Opts(Width::Original, false, true), 2048, false},
          Case{"MaxWidthBelowR", Opts(Width::Max800, true, false), 2047, true},
          Case{"MaxWidthAtR", Opts(Width::Max800, true, false), 2048, false},
          Case{"MaxWidthNoLimit", Opts(Width::Max1600, false, true), 300, false}}) {
        const std::string f = WriteBmp(pics_ + c.name + ".bmp", small, c.size);
        const std::string result = Run(f, false, false, c.options);
        EXPECT_EQ(result == f, c.unchanged) << c.name;
        // A PNG appears in the temporary folder exactly when the file was processed.
        EXPECT_EQ(fs::exists(Temp(std::string(c.name) + ".png")), !c.unchanged) << c.name;
    }
    // With the original width and no fall-back, the file is not even looked at.
    EXPECT_EQ(Run(pics_ + "missing.bmp", false, false, Opts(Width::Original, true, false)),
              pics_ + "missing.bmp");
}

// With force and deleteOriginal set, the bitmap is replaced by a lossless PNG of the same base
// name, and the two statuses arrive in this order.
TEST_F(ProcessResizeTest, ForcedCaptureBecomesPngAndTheBitmapGoes) {
    const std::string f = WriteBmp(Temp("shot.bmp"), testing::GradientPicture(120, 80));
    ResizeOptions defaults;
    EXPECT_EQ(Run(f, true, true, defaults), Temp("shot.png"));
    EXPECT_FALSE(fs::exists(f));
    EXPECT_EQ(DecodePng(ReadFileBytes(Temp("shot.png"))).pixels,
              testing::GradientPicture(120, 80).pixels);
    EXPECT_EQ(statuses_,
              (std::vector<std::string>{"Optimizing image size for upload...", "image processed"}));
}

// A GIF comes back untouched with no status, even when forced. Any other unknown extension fails
// with the extension in lower case, e.g. "image.JPEG" gives ".jpeg". The extension comes from the
// file name only, so "dir.jpg/pic" gives "".
TEST_F(ProcessResizeTest, ExtensionDecidesWhatHappens) {
    const std::string gif = WriteTempFile("anim.GIF", "GIF89a");
    EXPECT_EQ(Run(gif, true, true, ResizeOptions{}), gif);
    EXPECT_TRUE(fs::exists(gif));
    EXPECT_TRUE(statuses_.empty());

    for (const auto& [name, ext] :
         {std::pair{"image.JPEG", ".jpeg"}, std::pair{"noext", ""}, std::pair{"dir.jpg/pic", ""}}) {
        // "dir.jpg/pic" needs its parent folder to exist first.
        fs::create_directories(fs::path(pics_ + name).parent_path());
        const std::string f = pics_ + name;
        WriteFileAtomic(f, "data");
        EXPECT_EQ(Process(f, true, true, ResizeOptions{}),
                  ResizeOutcome::Failed(std::string("wrong filename: ") + ext))
            << name;
        EXPECT_TRUE(fs::exists(f));
    }
}

// Each of the extensions is removed once, wherever it sits in the file name, and in exact case
// only. For example "a.jpgb.png" loses ".jpg" and ".png" to give "ab", and "my.bmp.bmp" loses one
// ".bmp" to give "my.bmp". "Photo.JPG" keeps its upper-case extension.
TEST(ProcessedBaseName, RemovesFirstExtensionsWithExactCase) {
    for (const auto& [path, base] :
         {std::pair{"/x/shot.bmp", "shot"}, std::pair{"Photo.JPG", "Photo.JPG"},
          std::pair{"/a/a.png.bmp", "a"}, std::pair{"x.bmp.jpg", "x"},
          std::pair{"/p.bmp/my.bmp.bmp", "my.bmp"}, std::pair{"a.jpgb.png", "ab"}}) {
        EXPECT_EQ(ProcessedBaseName(path), base) << path;
    }
}

// A capture of the same second, still queued, holds the name: the new picture gets a path
// of its own under the same name, and the queued one stays as it was.
TEST_F(ProcessResizeTest, ResultNameTakenByAnotherFileLeavesThatFileAlone) {
    WriteFileAtomic(Temp("shot.png"), "queued picture");
    const std::string f = WriteBmp(Temp("shot.bmp"), testing::GradientPicture(8, 8));
    const std::string out = Run(f, true, true, ResizeOptions{});
    EXPECT_NE(out, Temp("shot.png"));
    // The new file sits in another folder but keeps the name "shot.png".
    EXPECT_EQ(FileNameOf(out), "shot.png");
    EXPECT_EQ(ReadFileBytes(Temp("shot.png")), "queued picture");
    EXPECT_EQ(DecodePng(ReadFileBytes(out)).width, 8);
    EXPECT_FALSE(fs::exists(f));
}

TEST_F(ProcessResizeTest, UpperCaseExtensionStaysInTheOutputName) {
    const std::string f = pics_ + "Photo.JPG";
    WriteFileAtomic(f, EncodeJpeg(testing::GradientPicture(40, 30), 90));
    // The upper-case ".JPG" survives in the base name, and ".png" is appended to it.
    EXPECT_EQ(Run(f, false, true, ResizeOptions{}), Temp("Photo.JPG.png"));
}

TEST_F(ProcessResizeTest, ResizesOnlyWhenWiderThanTheTarget) {
    const std::string wide = WriteBmp(pics_ + "wide.bmp", testing::GradientPicture(1920, 1080));
    const Bitmap small =
        DecodePng(ReadFileBytes(Run(wide, false, true, Opts(Width::Max800, false, false))));
    // 1920x1080 fitted to 800 wide gives a height of 1080 * 800 / 1920 = 450.
    EXPECT_EQ(small.width, 800);
    EXPECT_EQ(small.height, 450);

    const Bitmap narrow = testing::GradientPicture(1000, 20);
    const std::string f = WriteBmp(pics_ + "narrow.bmp", narrow);
    // At 1000 wide the picture is below the 1200 target, so it keeps its width and only changes
    // encoding.
    const std::string out =
        Run(f, false, true, Opts(Width::Max1200, false, false, Encoding::Jpeg100));
    EXPECT_EQ(out, Temp("narrow.jpg"));
    EXPECT_EQ(DecodeJpeg(ReadFileBytes(out)).width, 1000);
}

TEST_F(ProcessResizeTest, FallsBackToJpeg85OnceWhenTooLarge) {
    const Bitmap noise = testing::NoisePicture(64, 64, 5);
    const std::string expected85 = EncodeJpeg(noise, 85);
    // Noise compresses badly, so JPEG 85 is larger than the 2 KB fall-back limit and the fall-back
    // must fire for every first encoding.
    ASSERT_GT(expected85.size(), 2048u);
    for (Encoding first : {Encoding::Png, Encoding::Jpeg100, Encoding::Jpeg85}) {
        const std::string f = WriteBmp(pics_ + "noise.bmp", noise);
        const std::string out = Run(f, true, true, Opts(Width::Original, false, true, first));
        EXPECT_EQ(out, Temp("noise.jpg"));
        EXPECT_EQ(ReadFileBytes(out), expected85) << "JPEG 85 is final, however large";
        EXPECT_FALSE(fs::exists(Temp("noise.png")));
        EXPECT_FALSE(fs::exists(f));
        fs::remove(out);  // sent: the next picture of that name may take the path
    }
    // Within the limit the first choice stays.
    const std::string f = WriteBmp(pics_ + "noise.bmp", noise);
    ResizeOptions roomy = Opts(Width::Original, false, true);
    // A limit of 500 KB leaves room, so the PNG stays.
    roomy.qSize = "500";
    EXPECT_EQ(Run(f, false, true, roomy), Temp("noise.png"));
}

// Either side of the limit: the PNG kept is the whole encoding, the one over it is never
// written and JPEG 85 goes instead.
TEST_F(ProcessResizeTest, PngIsKeptWholeWithinTheLimitAndReplacedAboveIt) {
    const Bitmap noise = testing::NoisePicture(120, 100, 6);
    const std::string png = EncodePng(noise);
    // kb is the PNG size in whole kilobytes. The assert ensures the size lies strictly between kb
    // and kb+1 KB. For example, with 10500 bytes a limit of 11 (11264 bytes) keeps the PNG, while
    // a limit of 10 (10240 bytes) replaces it.
    const size_t kb = png.size() / 1024;
    ASSERT_NE(png.size() % 1024, 0u);
    for (const auto& [qSize, kept] :
         {std::pair{std::to_string(kb + 1), true}, std::pair{std::to_string(kb), false}}) {
        const std::string f = WriteBmp(pics_ + "n.bmp", noise);
        ResizeOptions o = Opts(Width::Original, false, true);
        o.qSize = qSize;
        const std::string out = Run(f, false, true, o);
        EXPECT_EQ(out, Temp(kept ? "n.png" : "n.jpg")) << qSize;
        EXPECT_EQ(ReadFileBytes(out), kept ? png : EncodeJpeg(noise, 85)) << qSize;
        EXPECT_EQ(fs::exists(Temp("n.png")), kept) << qSize;
        fs::remove(out);
    }
}

// A JPEG already in the temporary folder, not forced, with deleteOriginal set. The output path
// equals the input, so the result is written over it and survives the deletion.
TEST_F(ProcessResizeTest, TemporaryJpegReencodedAsJpegIsOverwrittenAndKept) {
    const std::string f = Temp("queued.jpg");
    WriteFileAtomic(f, EncodeJpeg(testing::GradientPicture(50, 50), 100));
    const std::string out = Run(f, true, false, Opts(Width::Max800, false, true, Encoding::Jpeg85));
    EXPECT_EQ(out, f);
    EXPECT_TRUE(fs::exists(f));
    EXPECT_EQ(ReadFileBytes(f),
              EncodeJpeg(DecodeJpeg(EncodeJpeg(testing::GradientPicture(50, 50), 100)), 85));
}

TEST_F(ProcessResizeTest, UsersFileIsKeptWhenNotAskedToDelete) {
    const std::string f = WriteBmp(pics_ + "mine.bmp", testing::GradientPicture(30, 30));
    EXPECT_EQ(Run(f, false, true, ResizeOptions{}), Temp("mine.png"));
    EXPECT_TRUE(fs::exists(f));
}

TEST_F(ProcessResizeTest, TransparencySurvivesPngReencoding) {
    // The picture has four channels, so it carries alpha. At 900 wide it is above the 800 target
    // for the second run.
    const Bitmap rgba = testing::GradientPicture(900, 10, 4);
    const std::string f = pics_ + "alpha.png";
    WriteFileAtomic(f, EncodePng(rgba));
    EXPECT_EQ(DecodePng(ReadFileBytes(Run(f, false, true, ResizeOptions{}))).pixels, rgba.pixels);
    const Bitmap resized =
        DecodePng(ReadFileBytes(Run(f, false, true, Opts(Width::Max800, false, false))));
    EXPECT_EQ(resized.channels, 4);
    EXPECT_EQ(resized.width, 800);
}

TEST_F(ProcessResizeTest, UndecodableJpegIsReportedInAMessageBox) {
    // A file that fails JPEG decoding comes back for a message box, with no follow-up status and
    // the original kept.
    const std::string f = WriteTempFile("broken.jpg", "not a jpeg at all");
    const ResizeOutcome outcome = Process(f, true, true, ResizeOptions{});
    EXPECT_EQ(outcome.path, "");
    EXPECT_EQ(outcome.shown, ResizeOutcome::Shown::Message);
    // rfind at position 0 tests that the text starts with the prefix.
    EXPECT_EQ(outcome.failure.rfind("JPEG error: ", 0), 0u) << outcome.failure;
    EXPECT_EQ(outcome.statusAfterwards, "");
    EXPECT_TRUE(fs::exists(f));
    EXPECT_EQ(statuses_.back(), "Optimizing image size for upload...");
}

// What the processing does not expect comes back for the standard error box, with the
// error's own text; nothing is thrown.
TEST_F(ProcessResizeTest, OtherFailuresComeBackForTheErrorBox) {
    // A valid PNG signature followed by junk gets past the extension check and fails inside
    // decoding.
    const std::string png = WriteTempFile("broken.png", "\x89PNG\r\n\x1a\nbroken");
    const ResizeOutcome broken = Process(png, true, true, ResizeOptions{});
    EXPECT_EQ(broken.path, "");
    EXPECT_EQ(broken.shown, ResizeOutcome::Shown::Error);
    EXPECT_FALSE(broken.failure.empty());
    EXPECT_TRUE(fs::exists(png));
    const std::string missing = pics_ + "missing.bmp";
    // Both the forced path and the size test, which has to look at the file, report the missing
    // path in an error box.
    for (const ResizeOutcome& outcome :
         {Process(missing, false, true, ResizeOptions{}),
          Process(missing, false, false, Opts(Width::Max800, true, false))}) {
        EXPECT_EQ(outcome.path, "");
        EXPECT_EQ(outcome.shown, ResizeOutcome::Shown::Error);
        EXPECT_NE(outcome.failure.find(missing), std::string::npos) << outcome.failure;
    }
}

// An empty resize limit is harmless while forced or while resize-if is off, but it fails as soon
// as the unforced size test reads it. The text "abc" fails even when forced once the fall-back
// test is reached.
TEST_F(ProcessResizeTest, LimitTextIsParsedOnlyWhenItsTestIsReached) {
    const std::string f = WriteBmp(pics_ + "p.bmp", testing::GradientPicture(10, 10));
    ResizeOptions o = Opts(Width::Max800, true, false);
    o.sizeResizeKB = "";
    EXPECT_NE(Run(f, false, true, o), "");  // forced: no size test
    EXPECT_EQ(Process(f, false, false, o), ResizeOutcome::Failed("'' is not a valid integer value",
                                                                 ResizeOutcome::Shown::Error));
    o.sizeResizeIf = false;
    EXPECT_NE(Run(f, false, false, o), "");
    o.qLower = true;
    o.qSize = "abc";
    // Reached at the fall-back test.
    EXPECT_EQ(
        Process(f, false, true, o),
        ResizeOutcome::Failed("'abc' is not a valid integer value", ResizeOutcome::Shown::Error));
}

// The caller shows a failure as the processing always did: the text in its box, then the
// status text that goes with it.
TEST(ShowResizeFailure, ShowsTheBoxThenTheStatus) {
    fake::FakePrompts prompts;
    std::vector<std::string> statuses;
    const auto status = [&](const std::string& s) { statuses.push_back(s); };
    ShowResizeFailure(ResizeOutcome::Failed("JPEG error: no room", ResizeOutcome::Shown::Message,
                                            "Error: JPEG error: no room"),
                      prompts, status);
    EXPECT_EQ(prompts.messages, std::vector<std::string>{"JPEG error: no room"});
    EXPECT_EQ(statuses, std::vector<std::string>{"Error: JPEG error: no room"});
    // This outcome has no status afterwards, so only an error is recorded and the status count
    // stays at one.
    ShowResizeFailure(ResizeOutcome::Failed("disk gone", ResizeOutcome::Shown::Error), prompts,
                      status);
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"disk gone"});
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(statuses.size(), 1u);
}

// Kilobytes are multiplied by 1024 in 64 bits, so 2097152 gives 2147483648, past the 32-bit range.
// Negative values are accepted, while blanks, fractions, trailing letters and values too large to
// parse throw QuillError.
TEST(ParseKilobyteLimit, WholeNumbersOnly) {
    EXPECT_EQ(ParseKilobyteLimit("500"), 512000);
    EXPECT_EQ(ParseKilobyteLimit("2097152"), int64_t{2147483648});
    EXPECT_EQ(ParseKilobyteLimit("-1"), -1024);
    for (const char* bad : {"", "12a", "1.5", " ", "99999999999999999999"}) {
        EXPECT_THROW(ParseKilobyteLimit(bad), QuillError) << bad;
    }
}

TEST(PictureOptimizer, ReadsOptionsAtEveryCall) {
    testing::ScopedUserDirs dirs;
    SleepingWaiter waiter;
    std::vector<std::string> statuses;
    ResizeOptions options;
    // The options lambda captures by reference, so a change between calls is seen by the next
    // call.
    PictureOptimizer optimizer([&] { return options; }, waiter,
                               [&](const std::string& s) { statuses.push_back(s); });
    const std::string f = dirs.tempDir() + "/a.bmp";
    WriteFileAtomic(f, EncodeBmp(testing::GradientPicture(20, 20)));
    options.encoding = Encoding::Jpeg85;
    options.qLower = false;
    // Jpeg85 without the fall-back gives a.jpg, and the bitmap stays because deleteOriginal is
    // false.
    EXPECT_EQ(optimizer.ProcessResize(f, false, true).path, TempFolder() + "a.jpg");
    options.encoding = Encoding::Png;
    EXPECT_EQ(optimizer.ProcessResize(f, true, true).path, TempFolder() + "a.png");
    EXPECT_FALSE(fs::exists(f));
    EXPECT_EQ(statuses.back(), "image processed");
}

}  // namespace
}  // namespace quill
