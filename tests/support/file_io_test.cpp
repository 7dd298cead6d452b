#include "support/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "fixtures/user_dirs.h"
#include "support/errors.h"

namespace quill {
namespace {

using FileIoTest = testing::UserDirsTest;

void WriteToFifo(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    for (size_t done = 0; fd >= 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

// Also when nothing is forced to disk (temporary files).
TEST_F(FileIoTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
    for (const Flush flush : {Flush::ToDisk, Flush::No}) {
        std::string path = WriteTempFile("f.txt", "old");
        WriteFileAtomic(path, "new contents", 0644, flush);
        EXPECT_EQ(ReadFileBytes(path), "new contents");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dirs_.tempDir()),
                                std::filesystem::directory_iterator()),
                  1);
    }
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
    // An owner-only file stays owner-only even after its mode was opened by hand; any other
    // file keeps the mode it has.
    std::string shared = dirs_.tempDir() + "/shared.txt";
    WriteFileAtomic(shared, "a", 0644);
    for (const std::string& path : {secret, shared}) {
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    }
    WriteFileAtomic(secret, "k=x", 0600);
    WriteFileAtomic(shared, "b", 0644);
    ASSERT_EQ(::stat(secret.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A file name near the longest a folder takes (a capture named after a long window title)
// is written like any other: the temporary name is shortened, not the file's.
TEST_F(FileIoTest, AtomicWriteOfTheLongestNames) {
    std::string accented = "x";  // 255 bytes, two to a character after the first
    for (int i = 0; i < 127; ++i) {
        accented += "\xc3\xa9";
    }
    std::string picture(250, 'a');
    picture += ".png";
    for (const std::string& name : {std::string(255, 'n'), picture, accented}) {
        SCOPED_TRACE(name.size());
        std::string path = dirs_.tempDir();
        path += '/';
        path += name;
        WriteFileAtomic(path, "first");
        WriteFileAtomic(path, "second");
        EXPECT_EQ(ReadFileBytes(path), "second");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dirs_.tempDir()),
                                std::filesystem::directory_iterator()),
                  1);
        std::filesystem::remove(path);
    }
}

// Both readers: files of every size, and a file whose size says nothing (procfs gives 0),
// read by growing the buffer and keeping what was read.
TEST_F(FileIoTest, WholeFileReadersGiveEveryByte) {
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>(i * 7 + i / 251);
    }
    for (const std::string& bytes : {std::string(), std::string("x"), big}) {
        const std::string path = dirs_.tempDir() + "/f" + std::to_string(bytes.size());
        WriteFileAtomic(path, bytes);
        EXPECT_EQ(ReadFileBytes(path), bytes) << bytes.size();
        EXPECT_EQ(FileContents(path).bytes(), bytes) << bytes.size();
    }
    // A pipe has no size to go by: the buffer grows and keeps what was read.
    const std::string fifo = dirs_.tempDir() + "/pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { WriteToFifo(fifo, big); });
    const FileContents piped(fifo);
    writer.join();
    EXPECT_EQ(piped.bytes(), big);
}

TEST_F(FileIoTest, FailuresThrowFileErrorNamingThePath) {
    const std::string missing = dirs_.tempDir() + "/no/such/file";
    EXPECT_THROW(ReadFileBytes(missing), FileError);
    EXPECT_THROW(FileContents{missing}, FileError);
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
