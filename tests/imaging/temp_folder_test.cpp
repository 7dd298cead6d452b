#include "imaging/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "fixtures/user_dirs.h"
#include "support/file_io.h"
#include "support/paths.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class TempFolderTest : public testing::UserDirsTest {
protected:
    // The folder name the program once used, which anyone could make first.
    std::string OldName() const {
        return dirs_.tempDir() + "/quill-uploader-" + std::to_string(::getuid());
    }
    std::string Prefix() const { return OldName() + "-"; }

    // A folder of this user only, ready for files.
    static void ExpectPrivateAndUsable(const std::string& folder) {
        ASSERT_TRUE(folder.ends_with("/")) << folder;
        const auto status = fs::symlink_status(folder.substr(0, folder.size() - 1));
        EXPECT_EQ(status.type(), fs::file_type::directory) << folder;
        EXPECT_EQ(status.permissions() & fs::perms::all, fs::perms::owner_all) << folder;
        WriteFileAtomic(folder + "probe.png", "x");
        EXPECT_EQ(ReadFileBytes(folder + "probe.png"), "x");
    }
};

TEST_F(TempFolderTest, PrivateFolderUnderTmpdirThatEveryCallFindsAgain) {
    const std::string folder = TempFolder();
    ASSERT_TRUE(folder.starts_with(Prefix())) << folder;
    EXPECT_EQ(folder.size(), Prefix().size() + 7);  // six characters of mkdtemp's, then "/"
    ExpectPrivateAndUsable(folder);
    EXPECT_EQ(TempFolder(), folder);
    setenv("TMPDIR", (dirs_.tempDir() + "//").c_str(), 1);
    EXPECT_EQ(TempFolder(), folder);
    unsetenv("TMPDIR");
    EXPECT_TRUE(
        TempFolder().starts_with("/tmp/quill-uploader-" + std::to_string(::getuid()) + "-"));
}

// Another process of the user (the window program, a headless upload) takes the folder a
// former one made, so files it was told about stay where they are.
TEST_F(TempFolderTest, FolderMadeBeforeIsTakenAgain) {
    const std::string earlier = Prefix() + "k3Zq0a";
    fs::create_directory(earlier);
    fs::permissions(earlier, fs::perms::owner_all);
    EXPECT_EQ(TempFolder(), earlier + "/");
    fs::create_directory(Prefix() + "zzzzzz", earlier);
    EXPECT_EQ(TempFolder(), earlier + "/");
}

// Another local user can make files and folders under a name known in advance, or links
// to elsewhere: none of them stops captures, and none is used.
TEST_F(TempFolderTest, NamesOthersMadeFirstAreSteppedAround) {
    const std::string elsewhere = dirs_.root() + "/elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const auto link = [&](const std::string& at) { fs::create_directory_symlink(elsewhere, at); };
    const auto openFolder = [](const std::string& at) {
        fs::create_directory(at);
        fs::permissions(at, fs::perms::all);
    };
    const auto file = [](const std::string& at) { std::ofstream(at) << "x"; };
    for (const Case& c :
         {Case{"LinkAtTheOldName", link}, Case{"OpenFolderAtTheOldName", openFolder},
          Case{"FileAtTheOldName", file}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dirs_.tempDir());
        fs::create_directory(dirs_.tempDir());
        c.make(OldName());
        // The same, with names of the new form, sorted before any mkdtemp makes.
        link(Prefix() + "000000");
        openFolder(Prefix() + "000001");
        file(Prefix() + "000002");
        if (::geteuid() == 0) {
            // A folder of someone else's that looks private.
            fs::create_directory(Prefix() + "000003");
            fs::permissions(Prefix() + "000003", fs::perms::owner_all);
            ASSERT_EQ(::chown((Prefix() + "000003").c_str(), 65534, 65534), 0);
        }
        const std::string folder = TempFolder();
        EXPECT_TRUE(folder.starts_with(Prefix())) << folder;
        EXPECT_FALSE(folder.starts_with(Prefix() + "00000")) << folder;
        ExpectPrivateAndUsable(folder);
        EXPECT_EQ(TempFolder(), folder);
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing goes through a link";
    }
}

TEST_F(TempFolderTest, TakenNameGetsAFolderOfItsOwnAndKeepsTheFileName) {
    const std::string temp = TempFolder();
    const std::string path = temp + "2011 ~ Capture.png";
    EXPECT_EQ(WriteNewFile(path, "first", 0644), path);
    const std::string second = WriteNewFile(path, "second", 0644);
    const std::string third = WriteNewFile(path, "third", 0644);
    EXPECT_EQ(ReadFileBytes(path), "first");
    EXPECT_EQ(ReadFileBytes(second), "second");
    EXPECT_EQ(ReadFileBytes(third), "third");
    EXPECT_NE(second, third);
    for (const std::string& again : {second, third}) {
        EXPECT_EQ(FileNameOf(again), "2011 ~ Capture.png");
        EXPECT_TRUE(again.starts_with(temp + "again-")) << again;
        EXPECT_TRUE(InTempFolder(again, temp)) << again;
    }
    // Removing the file takes its own folder along; the temporary folder stays.
    RemoveTempFile(second, temp);
    EXPECT_FALSE(fs::exists(FolderOf(second)));
    RemoveTempFile(path, temp);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(temp));
    EXPECT_TRUE(fs::exists(third));
}

TEST_F(TempFolderTest, OnlyFilesDirectlyInOrInAFolderMadeForATakenNameCount) {
    const std::string temp = "/t/quill-uploader-1-abcdef/";
    struct Case {
        const char* path;
        bool inside;
    };
    for (const Case& c : {Case{"/t/quill-uploader-1-abcdef/a.png", true},
                          Case{"/T/QUILL-UPLOADER-1-ABCDEF/a.png", true},
                          Case{"/t/quill-uploader-1-abcdef/again-x1Y2z3/a.png", true},
                          Case{"/t/quill-uploader-1-abcdef/sub/a.png", false},
                          Case{"/t/quill-uploader-1-abcdef/again-x1Y2z/a.png", false},
                          Case{"/t/quill-uploader-1-abcdef/again-x1/2z3/a.png", false},
                          Case{"/t/quill-uploader-1-abcdef/again-x1Y2z3/b/a.png", false},
                          Case{"/t/a.png", false}}) {
        EXPECT_EQ(InTempFolder(c.path, temp), c.inside) << c.path;
    }
}

}  // namespace
}  // namespace quill
