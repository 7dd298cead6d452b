// The clean-up (--gc) removes only what it can tell is left over: it refuses when the records
// look like the wrong ones, never makes a records file, and never touches objects under
// names the host does not make.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "backend_servers.h"
#include "fixtures/child_process.h"
#include "fixtures/user_dirs.h"
#include "imagehost/generated_names.h"
#include "imagehost/s3_objects.h"
#include "imagehost/sqlite_records.h"

namespace quill {
namespace {

// Names as the host makes them: 32 hex digits and the extension of a picture kind.
std::string Name(char digit, const char* extension = ".png") {
    return std::string(32, digit) + extension;
}

imagehost::PictureRecord RecordOf(const std::string& fileName) {
    imagehost::PictureRecord r;
    r.id = fileName.substr(0, 32);
    r.deleteHash = imagehost::RandomHex32();
    r.fileName = fileName;
    r.contentType = "image/png";
    r.service = "imgur";
    r.originalName = "a.png";
    r.size = 1;
    r.created = 1;
    return r;
}

class CleanUp : public testing::UserDirsTest {
protected:
    // A data folder whose pictures folder holds `names`.
    std::string DataWith(const std::string& folder, const std::vector<std::string>& names) {
        std::string data = dirs_.dataHome() + "/" + folder;
        std::filesystem::create_directories(data + "/pictures");
        for (const std::string& name : names) {
            std::ofstream(data + "/pictures/" + name) << name;
        }
        return data;
    }
    static std::vector<std::string> PicturesIn(const std::string& data) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(data + "/pictures")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::unique_ptr<testing::ChildProcess> Gc(const std::string& data,
                                                     std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--gc", "--gc-grace", "0", "--data", data};
        args.insert(args.end(), more.begin(), more.end());
        return std::make_unique<testing::ChildProcess>(QUILL_IMAGEHOST_PATH, args);
    }
};

TEST(PictureObjectNames, OnlyTheNamesTheHostMakesMatch) {
    const std::pair<std::string, bool> cases[] = {
        {Name('a'), true},
        {Name('0', ".jpg"), true},
        {Name('9', ".gif"), true},
        {Name('f', ".bmp"), true},
        {"index.html", false},
        {"logo.png", false},
        {Name('A'), false},                            // the host writes lower case
        {Name('a', ".html"), false},                   // no picture kind of the host
        {Name('a', ".png.bak"), false},                // a copy someone made
        {std::string(31, 'a') + ".png", false},        // one digit short
        {std::string(33, 'a') + ".png", false},        // one digit over
        {"." + std::string(31, 'a') + ".png", false},  // hidden, like incoming files
        {std::string(32, 'a'), false},                 // no extension
    };
    for (const auto& [name, matches] : cases) {
        EXPECT_EQ(imagehost::IsPictureObjectName(name), matches) << name;
    }
    EXPECT_TRUE(imagehost::IsPictureObjectName(
        imagehost::PictureObjectName(imagehost::RandomHex32(), imagehost::PictureKinds()[0])));
}

// A host on PostgreSQL cleaned up without --database, or a lost records file, or --data
// naming the wrong folder: an empty store would name no picture.
TEST_F(CleanUp, WithoutARecordsFileItRemovesNothingAndMakesNoFile) {
    const std::string data = DataWith("host", {Name('a'), Name('b')});
    auto gc = Gc(data);
    EXPECT_EQ(gc->WaitForExit(), 1);
    EXPECT_THAT(gc->Errors(), ::testing::HasSubstr("no records file here"));
    EXPECT_THAT(PicturesIn(data), ::testing::ElementsAre(Name('a'), Name('b')));
    EXPECT_FALSE(std::filesystem::exists(data + "/imagehost.sqlite3"));

    auto elsewhere = Gc(dirs_.dataHome() + "/no-such-folder");
    EXPECT_EQ(elsewhere->WaitForExit(), 1);
    EXPECT_FALSE(std::filesystem::exists(dirs_.dataHome() + "/no-such-folder"));
}

TEST_F(CleanUp, RecordsThatLookWrongAreRefusedUnlessForced) {
    const struct {
        const char* what;
        bool oneRecord;  // else none: a records file that holds no picture
        std::vector<std::string> flags;
        int status;
        bool removed;
        const char* says;
    } cases[] = {
        {"empty", false, {}, 1, false, "the records hold no picture"},
        {"empty, dry run", false, {"--dry-run"}, 1, false, "would remove "},
        {"empty, forced", false, {"--force"}, 0, true, "removed 0 pictures of interrupted"},
        {"naming none", true, {}, 1, false, "name none of the 2 pictures"},
        {"naming none, forced", true, {"--force"}, 0, true, "removed "},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = DataWith("host" + std::to_string(++run), {Name('a'), Name('b')});
        {
            imagehost::SqliteRecords records(data + "/imagehost.sqlite3");
            if (c.oneRecord) {
                records.Insert(RecordOf(Name('c')));  // a picture whose object is elsewhere
            }
        }
        auto gc = Gc(data, c.flags);
        EXPECT_EQ(gc->WaitForExit(), c.status) << gc->Errors();
        EXPECT_THAT(gc->Output() + gc->Errors(), ::testing::HasSubstr(c.says));
        if (c.removed) {
            EXPECT_THAT(PicturesIn(data), ::testing::IsEmpty());
            EXPECT_THAT(gc->Output(),
                        ::testing::HasSubstr("removed " + Name('a') + ": no record names it\n"));
        } else {
            EXPECT_THAT(PicturesIn(data), ::testing::ElementsAre(Name('a'), Name('b')));
        }
    }
}

TEST_F(CleanUp, SaysWhatGoesAndWhyAndLeavesOtherFilesAlone) {
    const std::string data =
        DataWith("host", {Name('a'), Name('b'), Name('c', ".jpg"), "index.html", "logo.png"});
    {
        imagehost::SqliteRecords records(data + "/imagehost.sqlite3");
        records.Insert(RecordOf(Name('a')));
        records.NotePending(Name('b'), 0);  // an upload that never got its record
    }
    auto say = [&](const std::string& verb) {
        return verb + " " + Name('b') + ": left by an interrupted upload or removal\n" + verb +
               " " + Name('c', ".jpg") + ": no record names it\n" + verb +
               " 1 pictures of interrupted uploads or removals and 1 pictures without a record\n";
    };

    auto dryRun = Gc(data, {"--dry-run"});
    ASSERT_EQ(dryRun->WaitForExit(), 0) << dryRun->Errors();
    EXPECT_EQ(dryRun->Output(), say("would remove"));
    EXPECT_EQ(PicturesIn(data).size(), 5u);

    auto gc = Gc(data);
    ASSERT_EQ(gc->WaitForExit(), 0) << gc->Errors();
    EXPECT_EQ(gc->Output(), say("removed"));
    EXPECT_THAT(PicturesIn(data), ::testing::ElementsAre(Name('a'), "index.html", "logo.png"));
}

// A bucket shared with a web site, the host's pictures at its top (no prefix).
TEST_F(CleanUp, ObjectsInTheBucketUnderOtherNamesStay) {
    testing::S3Server s3;
    if (!s3.skipReason.empty()) {
        GTEST_SKIP() << s3.skipReason;
    }
    s3.Export();
    const std::string data = dirs_.dataHome() + "/host";
    std::filesystem::create_directories(data);
    imagehost::SqliteRecords(data + "/imagehost.sqlite3").Insert(RecordOf(Name('a')));
    imagehost::S3Objects bucket(s3.Settings("", dirs_.dataHome() + "/spool"));
    for (const std::string& name :
         {Name('a'), Name('b'), std::string("index.html"), std::string("logo.png")}) {
        const std::string file = dirs_.dataHome() + "/upload";
        std::ofstream(file) << name;
        ASSERT_TRUE(bucket.Put(file, name, "application/octet-stream")) << name;
    }

    auto gc = Gc(data, {"--store", "s3://pictures"});
    ASSERT_EQ(gc->WaitForExit(std::chrono::seconds(60)), 0) << gc->Errors();
    EXPECT_THAT(gc->Output(), ::testing::HasSubstr("removed " + Name('b') + ": no record"));
    std::vector<std::string> left = bucket.List();
    std::sort(left.begin(), left.end());
    EXPECT_THAT(left, ::testing::ElementsAre(Name('a'), "index.html", "logo.png"));
}

}  // namespace
}  // namespace quill
