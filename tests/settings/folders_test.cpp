#include "settings/folders.h"

#include <gtest/gtest.h>

#include "fixtures/user_dirs.h"

namespace quill {
namespace {

using FoldersTest = testing::UserDirsTest;

TEST_F(FoldersTest, DerivesFoldersWithTrailingSlash) {
    EXPECT_EQ(WithTrailingSlash(""), "");
    EXPECT_EQ(WithTrailingSlash("a"), "a/");
    EXPECT_EQ(WithTrailingSlash("a/"), "a/");
    EXPECT_EQ(AppDataFolderFor(UserDataPath()), dirs_.dataHome() + "/Quillet Uploader/");
    EXPECT_EQ(AppDataFolderFor(""), "Quillet Uploader/");
}

TEST_F(FoldersTest, CapturesFolderFollowsFolderOptions) {
    OptionValues options(SettingsSchema());
    EXPECT_EQ(CapturesFolderFor(options, "/d/Quillet Uploader/"), "/d/Quillet Uploader/Captures/");
    options.SetFlag("UseCustomFolder", true);
    EXPECT_EQ(CapturesFolderFor(options, "/d/"), "screenshot/");
    options.SetText("FolderEdit", "");
    EXPECT_EQ(CapturesFolderFor(options, "/d/"), "");
    options.SetText("FolderEdit", "/pics");
    EXPECT_EQ(CapturesFolderFor(options, "/d/"), "/pics/");
    // A picked folder is kept in FolderEdit while the application folder is selected.
    options.SetFlag("UseAppFolder", true);
    EXPECT_EQ(CapturesFolderFor(options, "/d/"), "/d/Captures/");
    EXPECT_EQ(options.Text("FolderEdit"), "/pics");
}

}  // namespace
}  // namespace quill
