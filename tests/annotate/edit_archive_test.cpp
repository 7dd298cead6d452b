/*
 * Tests the archive that keeps, for each produced file, the original bitmap and the annotation
 * state it was made from, so the edit can be reopened later by looking up that file's content
 * hash. Each test keeps edits with Keep and then checks Find, Expire and ForgetAll against the
 * folders on disk, under a per-test user data directory supplied by the UserDirsTest fixture. The
 * archive reads the time only through the lambda over now_, so tests move time by changing now_
 * between calls. A parameterised suite damages a kept edit in one way per case and expects Find to
 * throw a QuillError that names the reason.
 */
#include "annotate/edit_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "annotate/edit_archive_readme.h"
#include "fixtures/case_name.h"
#include "fixtures/user_dirs.h"
#include "imaging/png_codec.h"
#include "support/errors.h"
#include "support/file_io.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;
using Clock = std::chrono::system_clock;

// Used to step now_ in whole days against the day counts given to Keep and Expire.
constexpr hours kDay{24};

// A 4 x 3 picture whose bytes all differ.
std::shared_ptr<const Bitmap> Original(int channels, uint8_t seed) {
    // The picture is 4 x 3 pixels, so it holds 36 bytes with 3 channels or 48 with 4.
    Bitmap b = MakeBitmap(4, 3, channels);
    for (size_t i = 0; i < b.pixels.size(); ++i) {
        // Because 7 is odd, seed + i * 7 taken modulo 256 repeats only after 256 bytes, so every
        // byte here differs and a swapped or misread pixel changes the comparison.
        b.pixels[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return std::make_shared<const Bitmap>(std::move(b));
}

// Two items: a red rectangle and a text item carrying the given words, so kept states can be told
// apart by their text.
DocumentState Drawn(const std::string& words) {
    Annotation box;
    box.points = {{0, 0}, {3, 2}};
    box.colour = {255, 0, 0, 255};
    box.width = 2;
    Annotation text;
    text.shape = Annotation::Shape::Text;
    text.points = {{1, 1}};
    text.fontSize = 9;
    text.text = words;
    // The crop, at x 1 with width 3 and y 0 with height 3, ends exactly at the 4 x 3 picture's
    // right and bottom edges, so it passes the archive's check that the crop stays inside the
    // picture.
    return {{box, text}, {1, 0, 3, 3}};
}

std::vector<uint8_t> PixelsOf(const Bitmap& b) {
    // Copies the pixels into a plain byte vector, so two bitmaps compare by their content alone.
    return {b.pixels.begin(), b.pixels.end()};
}

unsigned ModeOf(const std::string& path) {
    // lstat reports a symbolic link's own mode rather than its target's, and the 0777 mask keeps
    // only the permission bits; if the call fails, the test fails and the zeroed struct gives 0.
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

class EditArchiveTest : public testing::UserDirsTest {
protected:
    // A file an edit produced: any bytes do, only their hash counts.
    std::string Produced(const std::string& name, const std::string& bytes) const {
        return WriteTempFile(name, bytes);
    }
    // The kept edits' folders, named by a hash.
    std::vector<fs::path> Edits() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            // A hex SHA-256 name is 64 characters long, so README.md and notes.txt are skipped,
            // but any other 64-character name would be counted too.
            if (entry.path().filename().string().size() == 64) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    fs::path OnlyEdit() const {
        const std::vector<fs::path> found = Edits();
        EXPECT_EQ(found.size(), 1u);
        // Returns an empty path when nothing is found, so callers never index an empty vector
        // after the expectation has already failed.
        return found.empty() ? fs::path() : found[0];
    }
    // True only when Find returns a value; if Find throws, the exception propagates and fails the
    // test.
    bool Kept(const std::string& path) const { return archive_.Find(path).has_value(); }

    std::string folder_ = dirs_.dataHome() + "/Quillet Uploader/Edits";
    // A fixed starting time lets the test compare the "time" written into document.json exactly.
    Clock::time_point now_ = Clock::time_point(std::chrono::seconds(1797530161));
    // Declared after folder_ and now_, so both are initialised before the archive; the lambda
    // reads now_ on each call, so later changes to it take effect.
    EditArchive archive_{folder_, [this] { return now_; }};
};

TEST_F(EditArchiveTest, AKeptEditIsFoundByTheProducedFilesBytesWherever) {
    for (const int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        // Different seeds per channel count mean the two kept originals differ.
        const auto original = Original(channels, static_cast<uint8_t>(channels));
        // The same name with different bytes gives two different hashes, so two edit folders
        // result while both documents record the same path.
        const std::string produced = Produced("shot.png", "flattened " + std::to_string(channels));
        archive_.Keep({original, Drawn("hello")}, produced, 30);

        // A differently named file with identical bytes must find the same edit, because lookup
        // goes by content, not by path.
        const std::string copy = Produced("copy of shot.png", ReadFileBytes(produced));
        for (const std::string& path : {produced, copy}) {
            const std::optional<EditDocument> found = archive_.Find(path);
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->original->channels, channels);
            EXPECT_EQ(PixelsOf(*found->original), PixelsOf(*original));
            EXPECT_EQ(found->state, Drawn("hello"));
        }
    }
    // The archive folder must be closed to everyone but the owner, and each edit's files likewise
    // (0600).
    EXPECT_EQ(ModeOf(folder_), 0700u);
    ASSERT_EQ(Edits().size(), 2u);
    for (const fs::path& edit : Edits()) {
        EXPECT_EQ(ModeOf((edit / "document.json").string()), 0600u);
        EXPECT_EQ(ModeOf((edit / "original.png").string()), 0600u);
        const nlohmann::json document =
            nlohmann::json::parse(ReadFileBytes((edit / "document.json").string()));
        EXPECT_EQ(document["produced"]["path"], dirs_.tempDir() + "/shot.png");
        EXPECT_EQ(document["time"], 1797530161);
    }
    EXPECT_EQ(ReadFileBytes(folder_ + "/README.md"), kEditArchiveReadme);
}

TEST_F(EditArchiveTest, AChangedMissingOrUnknownFileFindsNothing) {
    // Looking up a file before any folder exists finds nothing instead of throwing.
    EXPECT_FALSE(Kept(Produced("before.png", "x")));  // nothing kept yet, no folder
    const std::string produced = Produced("shot.png", "flattened");
    archive_.Keep({Original(3, 1), Drawn("a")}, produced, 30);
    EXPECT_FALSE(Kept(Produced("other.png", "other bytes")));
    // A path that does not exist finds nothing, rather than raising an error.
    EXPECT_FALSE(Kept(dirs_.tempDir() + "/gone.png"));
    // Changing the bytes changes the hash, so the edit is still on disk but no longer matches the
    // file.
    WriteFileAtomic(produced, "flattened, then changed");
    EXPECT_FALSE(Kept(produced));
}

// Edits go once kept longer than the days say, when another is kept and when asked (at
// start-up); 0 days keeps nothing. What this program did not write stays.
TEST_F(EditArchiveTest, EditsOlderThanTheDaysGo) {
    const std::string first = Produced("1.png", "one");
    const std::string second = Produced("2.png", "two");
    archive_.Keep({Original(3, 1), Drawn("1")}, first, 30);
    now_ += 20 * kDay;
    archive_.Keep({Original(3, 2), Drawn("2")}, second, 30);
    // A file and a 64-character folder that the archive did not write; both must survive every
    // expiry below.
    WriteFileAtomic(folder_ + "/notes.txt", "mine");
    fs::create_directory(folder_ + "/" + std::string(64, 'x'));
    EXPECT_TRUE(Kept(first) && Kept(second));

    now_ += 11 * kDay;  // the first is 31 days old, the second 11
    // With a 60-day limit, neither the 31-day-old edit nor the 11-day-old one is old enough to go.
    archive_.Expire(60);
    EXPECT_TRUE(Kept(first) && Kept(second));
    archive_.Expire(30);
    EXPECT_FALSE(Kept(first));
    EXPECT_TRUE(Kept(second));

    now_ += 20 * kDay;  // keeping another expires the second, 31 days old
    const std::string third = Produced("3.png", "three");
    // Keep expires using its own day count, so the second edit, now 31 days old, goes once a third
    // is kept with 30.
    archive_.Keep({Original(3, 3), Drawn("3")}, third, 30);
    EXPECT_FALSE(Kept(second));
    EXPECT_TRUE(Kept(third));

    const std::string fourth = Produced("4.png", "four");
    // With 0 days, Keep removes every edit, including the one it has just written.
    archive_.Keep({Original(3, 4), Drawn("4")}, fourth, 0);
    EXPECT_FALSE(Kept(fourth));
    EXPECT_FALSE(Kept(third));
    EXPECT_TRUE(fs::exists(folder_ + "/notes.txt"));
    EXPECT_TRUE(fs::exists(folder_ + "/" + std::string(64, 'x')));
}

// One that cannot be read goes by the time its folder was written.
TEST_F(EditArchiveTest, ADamagedEditExpiresToo) {
    const std::string produced = Produced("shot.png", "flattened");
    archive_.Keep({Original(3, 1), Drawn("a")}, produced, 30);
    // Makes document.json unparseable, so the edit's age cannot come from the time recorded inside
    // it.
    WriteFileAtomic((OnlyEdit() / "document.json").string(), "{");
    // Uses the real clock because the folder's write time is a real file time; at 29 days past it
    // the edit stays, and at 31 days it goes.
    now_ = Clock::now() + 29 * kDay;
    archive_.Expire(30);
    EXPECT_TRUE(fs::exists(OnlyEdit()));
    now_ = Clock::now() + 31 * kDay;
    archive_.Expire(30);
    EXPECT_TRUE(Edits().empty());
}

TEST_F(EditArchiveTest, ForgetRemovesEveryKeptEdit) {
    const std::string first = Produced("1.png", "one");
    const std::string second = Produced("2.png", "two");
    archive_.Keep({Original(3, 1), Drawn("1")}, first, 30);
    archive_.Keep({Original(3, 2), Drawn("2")}, second, 30);
    WriteFileAtomic(folder_ + "/notes.txt", "mine");
    archive_.ForgetAll();
    EXPECT_FALSE(Kept(first));
    EXPECT_FALSE(Kept(second));
    EXPECT_TRUE(fs::exists(folder_ + "/notes.txt"));
    // ForgetAll on a folder that was never made must not throw.
    EditArchive(dirs_.root() + "/never made", [] { return Clock::now(); }).ForgetAll();
}

// One way to damage a kept edit: a case name, a change applied to the edit's folder, and a phrase
// expected in the error.
struct Damage {
    const char* name;
    std::function<void(const fs::path& edit)> apply;
    const char* why;  // in the refusal's text
};

// Lets the test framework print a case by its name.
void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

class DamagedEdits : public EditArchiveTest, public ::testing::WithParamInterface<Damage> {};

// Whatever happened to a kept edit, Find says why it refuses it, and never crashes.
TEST_P(DamagedEdits, AreRefusedSayingWhy) {
    const std::string produced = Produced("shot.png", "flattened");
    archive_.Keep({Original(3, 1), Drawn("a")}, produced, 30);
    GetParam().apply(OnlyEdit());
    // Only a QuillError is caught; any other exception leaves the test as an unexpected throw and
    // fails it.
    try {
        archive_.Find(produced);
        FAIL() << "opened without complaint";
    } catch (const QuillError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().why), std::string::npos) << e.what();
    }
}

// Rewrites one field of document.json.
std::function<void(const fs::path&)> SetField(const char* pointer, const nlohmann::json& value) {
    // Captures the pointer string and value by copy, so the returned function can be run later by
    // each test.
    return [pointer, value](const fs::path& edit) {
        const std::string path = (edit / "document.json").string();
        nlohmann::json document = nlohmann::json::parse(ReadFileBytes(path));
        // Assigning through a JSON pointer creates the path if it is absent, so this both changes
        // existing fields and adds new ones.
        document[nlohmann::json::json_pointer(pointer)] = value;
        WriteFileAtomic(path, document.dump());
    };
}

void Truncate(const fs::path& file) {
    const std::string bytes = ReadFileBytes(file.string());
    // Keeps the first half of the bytes, leaving an incomplete file in place of the original.
    WriteFileAtomic(file.string(), bytes.substr(0, bytes.size() / 2));
}

// Each case breaks exactly one thing in an otherwise normal edit; the crop case moves x to 3, so a
// width of 3 reaches 6, past the picture's width of 4.
INSTANTIATE_TEST_SUITE_P(
    EditArchive, DamagedEdits,
    ::testing::Values(
        Damage{"TruncatedDocument", [](const fs::path& e) { Truncate(e / "document.json"); },
               "not a JSON object"},
        Damage{"NewerVersion", SetField("/version", 99), "newer version"},
        Damage{"ForeignDocument", SetField("/format", "photo-album"), "not a kept edit"},
        Damage{"MissingDocument", [](const fs::path& e) { fs::remove(e / "document.json"); },
               "document.json is missing"},
        Damage{"MissingPicture", [](const fs::path& e) { fs::remove(e / "original.png"); },
               "original.png is missing"},
        Damage{"TruncatedPicture", [](const fs::path& e) { Truncate(e / "original.png"); },
               "original.png: PNG error"},
        Damage{"PictureOfAnotherSize",
               [](const fs::path& e) {
                   // A valid 2 x 2 PNG, which does not match the 4 x 3 picture the edit recorded.
                   WriteFileAtomic((e / "original.png").string(), EncodePng(MakeBitmap(2, 2, 3)));
               },
               "not the picture the edit was made on"},
        Damage{"HostileProducedPath", SetField("/produced/path", "../../.ssh/id_rsa"),
               "plain absolute path"},
        Damage{"AnotherFilesDocument", SetField("/produced/sha256", std::string(64, 'b')),
               "belongs to another file"},
        Damage{"CropOutsideThePicture", SetField("/crop/x", 3), "crop reaches outside"},
        Damage{"EditIsAFile",
               [](const fs::path& e) {
                   fs::remove_all(e);
                   // Replaces the edit's folder with a plain file of the same name.
                   WriteFileAtomic(e.string(), "{}");
               },
               "not a folder"}),
    testing::CaseName());

// Kept edits hold pictures before redaction: a folder others can enter is closed before
// anything is written into it, and one that is not a folder of this user's is never used.
TEST_F(EditArchiveTest, OnlyAPrivateFolderIsUsed) {
    const std::string produced = Produced("shot.png", "flattened");
    fs::create_directories(folder_);
    // A folder that others can read and enter makes Find throw; Keep then narrows it to 0700
    // before writing, as the next checks show.
    fs::permissions(folder_, fs::perms(0755));
    EXPECT_THROW(archive_.Find(produced), FileError);
    archive_.Keep({Original(3, 1), Drawn("a")}, produced, 30);
    EXPECT_EQ(ModeOf(folder_), 0700u);
    EXPECT_TRUE(Kept(produced));

    const std::string elsewhere = dirs_.root() + "/elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms(0700));
    const std::string linked = dirs_.root() + "/linked";
    // The link points at a private folder, but the archive still refuses to use it for Keep or
    // Find, and writes nothing through it.
    fs::create_directory_symlink(elsewhere, linked);
    EditArchive throughLink(linked, [] { return Clock::now(); });
    EXPECT_THROW(throughLink.Keep({Original(3, 1), Drawn("a")}, produced, 30), FileError);
    EXPECT_THROW(throughLink.Find(produced), FileError);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

}  // namespace
}  // namespace quill
