#include "app/file_edit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../capture/processing_fixture.h"
#include "annotate/edit_archive.h"
#include "imaging/bmp_codec.h"
#include "imaging/jpeg_codec.h"
#include "imaging/png_codec.h"
#include "support/file_io.h"
#include "support/paths.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// Holds what the editor was opened on; the test finishes or cancels it.
struct FakeEditorPort : PictureEditorPort {
    std::shared_ptr<const Bitmap> picture;
    DocumentState state;
    std::string name;
    std::function<void(std::optional<EditOutcome>)> finish;
    int opened = 0;
    void Open(EditDocument document, const std::string& title,
              std::function<void(std::optional<EditOutcome>)> whenDone) override {
        ++opened;
        picture = std::move(document.original);
        state = std::move(document.state);
        name = title;
        finish = std::move(whenDone);
    }
    // Done with `flattened` made from `drawn`, or a cancel.
    void done(const std::optional<Bitmap>& flattened, DocumentState drawn = {}) {
        if (flattened) {
            finish(EditOutcome{*flattened, std::move(drawn)});
        } else {
            finish(std::nullopt);
        }
    }
};

std::vector<uint8_t> PixelsOf(const Bitmap& b) {
    return {b.pixels.begin(), b.pixels.end()};
}

// A 3 x 2 picture whose every byte differs, with or without alpha.
Bitmap Picture(int channels, uint8_t seed) {
    Bitmap b = MakeBitmap(3, 2, channels);
    for (size_t i = 0; i < b.pixels.size(); ++i) {
        b.pixels[i] = static_cast<uint8_t>(seed + i * 9);
    }
    return b;
}

class FileEditTest : public testing::ProcessingFixture {
protected:
    void SetUp() override {
        settings_.capturesFolder = dirs_.root() + "/Captures/";
        settings_.naming.dateNaming = false;  // names are the label and a counter
    }

    std::string Source(const std::string& name, const std::string& bytes) {
        std::string path = dirs_.root() + "/" + name;
        WriteFileAtomic(path, bytes);
        return path;
    }
    std::vector<std::string> Stored() const {
        std::vector<std::string> names;
        if (fs::exists(settings_.capturesFolder)) {
            for (const auto& entry : fs::directory_iterator(settings_.capturesFolder)) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    // The edits kept, and the document folders among them.
    std::vector<fs::path> KeptEdits() const {
        std::vector<fs::path> kept;
        if (fs::exists(archive_.Folder())) {
            for (const auto& entry : fs::directory_iterator(archive_.Folder())) {
                if (entry.is_directory()) {
                    kept.push_back(entry.path());
                }
            }
        }
        return kept;
    }

    FakeEditorPort editor_;
    EditArchive archive_{dirs_.dataHome() + "/Quillet Uploader/Edits/",
                         [] { return std::chrono::system_clock::now(); }};
    FileEdit edit_{{editor_, prompts_, waiter_, namer_, tail_, uploads_,
                    [this] { return settings_; }, EditKeeping{&archive_, [] { return 30; }}}};
};

// What a user drew on a 3 x 2 picture: an arrow and a text, and a crop.
DocumentState Drawn(const std::string& words) {
    Annotation arrow;
    arrow.shape = Annotation::Shape::Arrow;
    arrow.points = {{0, 0}, {2, 1}};
    arrow.colour = {200, 10, 10, 255};
    arrow.width = 2;
    Annotation text;
    text.shape = Annotation::Shape::Text;
    text.points = {{1, 1}};
    text.fontSize = 12;
    text.text = words;
    return {{arrow, text}, {1, 0, 2, 2}};
}

// A file is taken by what it holds, whatever its name says.
TEST_F(FileEditTest, OpensEachKindOfPictureByItsContent) {
    const Bitmap rgb = Picture(3, 1);
    const Bitmap rgba = Picture(4, 2);
    struct Case {
        const char* name;
        std::string bytes;
        const Bitmap& expected;
    };
    for (const Case& c :
         {Case{"a.png", EncodePng(rgba), rgba}, Case{"b.jpg.bmp", EncodeBmp(rgb), rgb},
          Case{"c.picture", EncodePng(rgb), rgb}}) {
        SCOPED_TRACE(c.name);
        edit_.Edit(Source(c.name, c.bytes));
        ASSERT_NE(editor_.picture, nullptr);
        EXPECT_EQ(editor_.name, c.name);
        EXPECT_EQ(editor_.picture->channels, c.expected.channels);
        EXPECT_EQ(PixelsOf(*editor_.picture), PixelsOf(c.expected));
    }
    edit_.Edit(Source("d.jpeg", EncodeJpeg(rgb, 90)));
    EXPECT_EQ(editor_.name, "d.jpeg");
    EXPECT_EQ(editor_.picture->width, 3);
    EXPECT_TRUE(prompts_.messages.empty());
}

// What is no picture, or one past the limits, is told and opens nothing.
TEST_F(FileEditTest, AFileThatIsNoPictureIsToldAndOpensNothing) {
    std::string tooWide = EncodeBmp(Picture(3, 0));
    tooWide[18] = '\x50';  // width 0x9c50 = 40016 pixels, past the largest side
    tooWide[19] = '\x9c';
    struct Case {
        const char* name;
        std::string path;
        std::string why;  // after "Cannot edit NAME: "
    };
    for (const Case& c :
         {Case{"gone.png", dirs_.root() + "/gone.png", "gone.png"},
          Case{"notes.png", Source("notes.png", "just some words"),
               "not a PNG, JPEG, BMP or WebP picture"},
          Case{"cut.png", Source("cut.png", EncodePng(Picture(3, 0)).substr(0, 40)), "PNG error"},
          Case{"wide.bmp", Source("wide.bmp", tooWide), "40016 x 2"},
          Case{"anim.gif", Source("anim.gif", "GIF89a"), "not a PNG, JPEG, BMP or WebP picture"}}) {
        SCOPED_TRACE(c.name);
        prompts_.messages.clear();
        edit_.Edit(c.path);
        ASSERT_EQ(prompts_.messages.size(), 1u);
        const std::string& told = prompts_.messages[0];
        const std::string opening = std::string("Cannot edit ") + c.name + ": ";
        EXPECT_EQ(told.rfind(opening, 0), 0u) << told;
        EXPECT_NE(told.find(c.why, opening.size()), std::string::npos) << told;
    }
    EXPECT_EQ(editor_.opened, 0);
    EXPECT_TRUE(prompts_.errors.empty());
}

// Done: the edited picture goes the capture's way under the file's name, as the mode
// buttons say; the source, even gone or changed meanwhile, is never written.
TEST_F(FileEditTest, EditedPictureIsStoredQueuedOrPreviewedLikeACapture) {
    struct Case {
        const char* name;
        CaptureMode mode;
        bool stored;
        bool queued;
        bool previewed;
    };
    const Bitmap edited = Picture(3, 50);
    for (const Case& c : {Case{"CaptureAndUpload", {true, true}, true, true, false},
                          Case{"OnlyCapture", {true, false}, true, false, true},
                          Case{"OnlyUpload", {false, true}, false, true, false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(settings_.capturesFolder);
        uploads_.queued.clear();
        preview_.shown.clear();
        window_.mode = c.mode;
        const std::string original = EncodePng(Picture(3, 7));
        const std::string source = Source("holiday.png", original);
        edit_.Edit(source);
        WriteFileAtomic(source, "changed meanwhile");
        editor_.done(edited);

        EXPECT_EQ(uploads_.lastFileName, "holiday");
        const std::vector<std::string> stored = Stored();
        ASSERT_EQ(stored.size(), c.stored ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(stored[0].rfind("holiday", 0), 0u) << stored[0];
            EXPECT_EQ(PixelsOf(DecodePng(ReadFileBytes(settings_.capturesFolder + stored[0]))),
                      PixelsOf(edited));
        }
        EXPECT_EQ(uploads_.queued.size(), c.queued ? 1u : 0u);
        EXPECT_EQ(preview_.shown.size(), c.previewed ? 1u : 0u);
        EXPECT_EQ(ReadFileBytes(source), "changed meanwhile");
    }
    EXPECT_TRUE(prompts_.messages.empty() && prompts_.errors.empty());
}

TEST_F(FileEditTest, TransparencySurvivesTheWayToTheStoredFile) {
    window_.mode = {true, false};
    edit_.Edit(Source("logo.png", EncodePng(Picture(4, 3))));
    const Bitmap edited = Picture(4, 90);
    editor_.done(edited);
    const std::vector<std::string> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    const Bitmap kept = DecodePng(ReadFileBytes(settings_.capturesFolder + stored[0]));
    EXPECT_EQ(kept.channels, 4);
    EXPECT_EQ(PixelsOf(kept), PixelsOf(edited));
}

TEST_F(FileEditTest, CancelLeavesEverythingAsItWas) {
    window_.mode = {true, true};
    const std::string source = Source("holiday.png", EncodePng(Picture(3, 7)));
    edit_.Edit(source);
    log_.calls.clear();
    editor_.done(std::nullopt);
    EXPECT_TRUE(log_.calls.empty());
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(uploads_.lastFileName, "");
    EXPECT_EQ(PixelsOf(DecodePng(ReadFileBytes(source))), PixelsOf(Picture(3, 7)));
}

// Done keeps the edit for the file it made: Edit on that file, or on a copy of it, opens the
// picture as it was before the edit with the same items and crop, and finishing again keeps
// the new items over that same picture. A file changed since opens as a plain picture.
TEST_F(FileEditTest, AProducedFileReopensWithItsItemsUntilItChanges) {
    window_.mode = {true, false};
    const Bitmap original = Picture(3, 7);
    edit_.Edit(Source("holiday.png", EncodePng(original)));
    editor_.done(Picture(3, 50), Drawn("first"));
    ASSERT_EQ(Stored().size(), 1u);
    ASSERT_EQ(preview_.shown.size(), 1u);
    const std::string stored = settings_.capturesFolder + Stored()[0];
    for (const std::string& path : {stored, preview_.shown[0]}) {
        SCOPED_TRACE(path);
        editor_.picture.reset();
        edit_.Edit(path);
        ASSERT_NE(editor_.picture, nullptr);
        EXPECT_EQ(PixelsOf(*editor_.picture), PixelsOf(original));
        EXPECT_EQ(editor_.state, Drawn("first"));
    }

    editor_.done(Picture(3, 60), Drawn("second"));
    ASSERT_EQ(preview_.shown.size(), 2u);
    edit_.Edit(preview_.shown[1]);
    EXPECT_EQ(PixelsOf(*editor_.picture), PixelsOf(original));
    EXPECT_EQ(editor_.state, Drawn("second"));

    WriteFileAtomic(stored, EncodePng(Picture(3, 90)));
    edit_.Edit(stored);
    EXPECT_EQ(PixelsOf(*editor_.picture), PixelsOf(Picture(3, 90)));
    EXPECT_EQ(editor_.state, DocumentState{});
    EXPECT_TRUE(prompts_.messages.empty() && prompts_.errors.empty());
}

// A kept edit that cannot be read is told, and the file opens as the picture it holds.
TEST_F(FileEditTest, AKeptEditThatCannotBeReadIsToldAndTheFileOpensPlain) {
    window_.mode = {true, false};
    edit_.Edit(Source("holiday.png", EncodePng(Picture(3, 7))));
    const Bitmap flattened = Picture(3, 50);
    editor_.done(flattened, Drawn("words"));
    const std::vector<fs::path> kept = KeptEdits();
    ASSERT_EQ(kept.size(), 1u);
    WriteFileAtomic((kept[0] / "document.json").string(), "{\"format\": \"quill-up");

    const std::string produced = preview_.shown.at(0);
    edit_.Edit(produced);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    const std::string opening =
        "The edit kept for " + FileNameOf(produced) + " cannot be opened again (";
    EXPECT_EQ(prompts_.messages[0].rfind(opening, 0), 0u) << prompts_.messages[0];
    EXPECT_NE(prompts_.messages[0].find("not a JSON object"), std::string::npos);
    EXPECT_EQ(PixelsOf(*editor_.picture), PixelsOf(flattened));
    EXPECT_EQ(editor_.state, DocumentState{});
}

}  // namespace
}  // namespace quill
