/*
 * Checks the folder helpers: two derive per-user folders from the fixture's data and config homes,
 * and CapturesFolderFor picks where captures go from the folder options. Each non-empty result
 * ends in a slash.
 */
#include "settings/folders.h"

#include <gtest/gtest.h>

#include "fixtures/user_dirs.h"

namespace quill {
namespace {

using FoldersTest = testing::UserDirsTest;

TEST_F(FoldersTest, DerivesFoldersWithTrailingSlash) {
    EXPECT_EQ(AppDataFolderFor(UserDataPath()), dirs_.dataHome() + "/Quillet Uploader/");
    // An empty base gives a relative folder, not one under /.
    EXPECT_EQ(AppDataFolderFor(""), "Quillet Uploader/");
    EXPECT_EQ(UploadersFolderFor(UserConfigPath()),
              dirs_.configHome() + "/QuilletUploader/uploaders/");
}

TEST_F(FoldersTest, CapturesFolderFollowsFolderOptions) {
    SettingsOptions options;
    EXPECT_EQ(CapturesFolderFor(options, "/d/Quillet Uploader/"), "/d/Quillet Uploader/Captures/");
    options.UseAppFolder = false;
    options.UseCustomFolder = true;
    // The custom folder uses FolderEdit's default "screenshot" plus a slash; an empty FolderEdit
    // stays empty, with no slash added.
    EXPECT_EQ(CapturesFolderFor(options, "/d/"), "screenshot/");
    options.FolderEdit = "";
    EXPECT_EQ(CapturesFolderFor(options, "/d/"), "");
    options.FolderEdit = "/pics";
    EXPECT_EQ(CapturesFolderFor(options, "/d/"), "/pics/");
    // A picked folder is kept in FolderEdit while the application folder is selected.
    options.UseCustomFolder = false;
    options.UseAppFolder = true;
    EXPECT_EQ(CapturesFolderFor(options, "/d/"), "/d/Captures/");
}

}  // namespace
}  // namespace quill
