/*
 * Checks that a lock file in the runtime folder marks every later holder as an extra instance
 * while the first holder is alive, and that the lock is free again once its holders are gone. It
 * also checks that the app's data and captures folders are made under the data home, and that each
 * folder that cannot be made is reported through the prompts.
 */
#include "app/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app_folders.h"
#include "fixtures/user_dirs.h"
#include "platform/fake/fake_ports.h"
#include "settings/folders.h"

namespace quill {
namespace {

using InstanceLockTest = testing::UserDirsTest;

// flock is per open file description, so a second lock in this process acts like another
// instance; a forked child shows the lock is gone once its holder has ended.
TEST_F(InstanceLockTest, SecondHolderIsExtraUntilFirstEnds) {
    const std::string path = RuntimeFolder() + "/QuilletUploader.lock";
    EXPECT_EQ(RuntimeFolder(), dirs_.runtimeDir());
    {
        InstanceLock first(path);
        EXPECT_FALSE(first.extraInstance());
        InstanceLock second(path);
        EXPECT_TRUE(second.extraInstance());
    }
    // The child takes the lock only after both in-process holders have gone out of scope, so it
    // must find the lock free and exit 0. The parent then sees that the child's exit released the
    // lock too.
    pid_t child = ::fork();
    if (child == 0) {
        InstanceLock held(path);
        ::_exit(held.extraInstance() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    InstanceLock after(path);
    EXPECT_FALSE(after.extraInstance());
}

TEST_F(InstanceLockTest, AppFoldersAreCreatedOrReported) {
    fake::FakePrompts prompts;
    AppFolders folders = CreateAppFolders(UserDataPath(), prompts);
    EXPECT_EQ(folders.appDataFolder, dirs_.dataHome() + "/Quillet Uploader/");
    EXPECT_EQ(folders.capturesFolder, dirs_.dataHome() + "/Quillet Uploader/Captures/");
    EXPECT_TRUE(prompts.messages.empty());

    // A plain file where the data folder should be makes both folder creations fail, and the two
    // messages arrive in that order after the earlier empty list.
    const std::string blocked = WriteTempFile("file-not-folder", "x");
    AppFolders bad = CreateAppFolders(blocked, prompts);
    EXPECT_EQ(prompts.messages, (std::vector<std::string>{
                                    "Critical error: couldn't create AppData folder",
                                    "Critical error: couldn't create AppData\\Captures folder"}));
}

}  // namespace
}  // namespace quill
