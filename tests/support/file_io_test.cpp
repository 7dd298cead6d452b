#include "support/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "fixtures/user_dirs.h"
#include "support/errors.h"

namespace quill {
namespace {

using FileIoTest = testing::UserDirsTest;

TEST_F(FileIoTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
    std::string path = WriteTempFile("f.txt", "old");
    WriteFileAtomic(path, "new contents");
    EXPECT_EQ(ReadFileBytes(path), "new contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dirs_.tempDir()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(FileIoTest, NewFileGetsRequestedModeAndExistingKeepsIts) {
    std::string secret = dirs_.tempDir() + "/secret.ini";
    WriteFileAtomic(secret, "k=v", 0600);
    struct stat st {};
    ASSERT_EQ(::stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    WriteFileAtomic(secret, "k=w");
    ASSERT_EQ(::stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileIoTest, FailuresThrowFileErrorNamingThePath) {
    const std::string missing = dirs_.tempDir() + "/no/such/file";
    EXPECT_THROW(ReadFileBytes(missing), FileError);
    try {
        WriteFileAtomic(missing, "x");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), missing);
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
}

}  // namespace
}  // namespace quill
