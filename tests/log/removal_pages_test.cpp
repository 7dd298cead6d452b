/*
 * Checks RemovalPages, which keeps a removal-page link for each uploaded picture link in
 * RemovalPages.txt in the given folder, as one tab-separated pair per line. Each test builds a
 * RemovalPages over fake prompts and calls Load before Remember and Find, as at start-up. The
 * tests pin the file's format and permissions, which pairs are refused, and that a save replaces
 * the file rather than rewriting it in place. They also cover how a damaged or unreadable file is
 * kept, moved aside and reported once, and that an extra instance neither reads nor writes the
 * file.
 */
#include "log/removal_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fixtures/user_dirs.h"
#include "platform/fake/fake_ports.h"
#include "support/file_io.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class RemovalPagesTest : public testing::UserDirsTest {
protected:
    std::string folder_ = dirs_.tempDir() + "/Quillet Uploader/";
    fake::FakePrompts prompts_;

    RemovalPagesTest() { fs::create_directories(folder_); }
    // Load runs before the object is returned, so every test starts from what the file held.
    RemovalPages Loaded(bool extraInstance = false) {
        RemovalPages pages(folder_, extraInstance, prompts_);
        pages.Load();
        return pages;
    }
    std::string File() const { return folder_ + "RemovalPages.txt"; }
};

TEST_F(RemovalPagesTest, PagesSurviveARestartKeyedByTheirLink) {
    {
        // The inner scope ends this object's life before the reload, so the second object sees
        // only what reached the disk.
        RemovalPages pages = Loaded();
        pages.Remember("http://h/i/1.png", "http://h/delete/1");
        pages.Remember("https://h/i/2.png", "https://h/delete/2?ask=1&x=%20");
        pages.Remember("http://h/i/1.png", "http://h/delete/1b");  // the later one holds
    }
    RemovalPages back = Loaded();
    EXPECT_EQ(back.Find("http://h/i/1.png"), "http://h/delete/1b");
    EXPECT_EQ(back.Find("https://h/i/2.png"), "https://h/delete/2?ask=1&x=%20");
    // Unknown links and the empty link both give nullopt rather than an empty page.
    EXPECT_EQ(back.Find("http://h/i/3.png"), std::nullopt);
    EXPECT_EQ(back.Find(""), std::nullopt);
    struct stat st {};
    ASSERT_EQ(::stat(File().c_str(), &st), 0);
    // The file is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "removal pages let anyone remove the pictures";
    EXPECT_TRUE(prompts_.messages.empty());
}

// Each refused pair, whether for a non-web scheme, whitespace or line breaks in the page, other
// bytes in it, or an empty or non-link key, must leave Find empty. Since nothing is kept, no file
// may be created.
TEST_F(RemovalPagesTest, OnlyWebAddressesThatFitOnALineAreKept) {
    RemovalPages pages = Loaded();
    const std::pair<std::string, std::string> refused[] = {
        {"http://h/a", "javascript:alert(1)"},
        {"http://h/a", "file:///etc/passwd"},
        {"http://h/a", "http://h/del ete"},
        {"http://h/a", "http://h/del\tete"},
        {"http://h/a", "http://h/del\nhttp://x\tete"},
        {"http://h/a",
         "http://h/del\x9B"
         "2J"},
        {"http://h/a",
         "http://h/del\xE2\x80\xAE"
         "ete"},
        {"http://h/a", ""},
        {"", "http://h/delete"},
        {"not a link", "http://h/delete"},
    };
    for (const auto& [link, page] : refused) {
        pages.Remember(link, page);
        EXPECT_EQ(pages.Find(link), std::nullopt) << page;
    }
    EXPECT_FALSE(fs::exists(File())) << "nothing kept, nothing written";
}

// A descriptor opened before the second Remember must still read the old bytes. That holds only
// when the save writes a new file and puts it in place of the old one, instead of truncating and
// rewriting it.
TEST_F(RemovalPagesTest, SaveReplacesTheFileWholeInsteadOfRewritingIt) {
    RemovalPages pages = Loaded();
    pages.Remember("http://h/1", "http://h/d/1");
    const std::string before = ReadFileBytes(File());
    // A reader that opened the old file keeps reading the old file whole.
    const int fd = ::open(File().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    pages.Remember("http://h/2", "http://h/d/2");
    // The buffer is 64 bytes larger than the old contents, so a file that grew in place would show
    // the extra bytes.
    std::string seen(before.size() + 64, '\0');
    const ssize_t n = ::pread(fd, seen.data(), seen.size(), 0);
    ::close(fd);
    ASSERT_GE(n, 0);
    seen.resize(static_cast<size_t>(n));
    EXPECT_EQ(seen, before);
    // Pairs are written in the order they were remembered, each as link, tab, page, newline.
    EXPECT_EQ(ReadFileBytes(File()), "http://h/1\thttp://h/d/1\nhttp://h/2\thttp://h/d/2\n");
    for (const auto& entry : fs::directory_iterator(folder_)) {
        EXPECT_EQ(entry.path(), File()) << "no temporary file is left behind";
    }
}

TEST_F(RemovalPagesTest, BrokenFileKeepsItsReadableLinesAndIsMovedAsideWhole) {
    const std::string broken =
        "http://h/1\thttp://h/d/1\n"
        "garbage without a tab\n"
        "\x01\xff\tbinary\n"
        "http://h/2\tjavascript:x\n"
        "http://h/3\thttp://h/d/3";  // the last line needs no line end
    WriteFileAtomic(File(), broken);
    RemovalPages pages = Loaded();
    EXPECT_TRUE(pages.DamagedFilePending());
    EXPECT_EQ(pages.Find("http://h/1"), "http://h/d/1");
    EXPECT_EQ(pages.Find("http://h/3"), "http://h/d/3");
    EXPECT_EQ(pages.Find("http://h/2"), std::nullopt);
    EXPECT_EQ(ReadFileBytes(File()), broken) << "loading never rewrites";

    // The first save after a damaged load moves the old file aside unchanged as unreadable-1. It
    // then shows one message naming that path and the first bad line, and writes only the kept
    // pairs plus the new one.
    pages.Remember("http://h/4", "http://h/d/4");
    const std::string aside = folder_ + "RemovalPages.unreadable-1.txt";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(ReadFileBytes(aside), broken);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_NE(prompts_.messages[0].find(aside), std::string::npos) << prompts_.messages[0];
    EXPECT_NE(prompts_.messages[0].find("line 2"), std::string::npos) << prompts_.messages[0];
    EXPECT_EQ(ReadFileBytes(File()),
              "http://h/1\thttp://h/d/1\nhttp://h/3\thttp://h/d/3\nhttp://h/4\thttp://h/d/4\n");
    EXPECT_FALSE(pages.DamagedFilePending());
    // Once the broken file is moved aside, later saves add no message and make no second aside
    // file.
    pages.Remember("http://h/5", "http://h/d/5");
    EXPECT_EQ(prompts_.messages.size(), 1u) << "told once";
    EXPECT_FALSE(fs::exists(folder_ + "RemovalPages.unreadable-2.txt"));
}

TEST_F(RemovalPagesTest, UnreadableFileIsKeptAsideAndAFreshOneStarted) {
    // Load cannot read a directory, so the next Remember moves the directory aside under the
    // unreadable-1 name and starts a fresh file.
    fs::create_directories(File());  // a folder where the file should be: it cannot be read
    RemovalPages pages = Loaded();
    EXPECT_TRUE(pages.DamagedFilePending());
    pages.Remember("http://h/1", "http://h/d/1");
    EXPECT_TRUE(fs::is_directory(folder_ + "RemovalPages.unreadable-1.txt"));
    EXPECT_EQ(ReadFileBytes(File()), "http://h/1\thttp://h/d/1\n");
    EXPECT_EQ(prompts_.messages.size(), 1u);
}

TEST_F(RemovalPagesTest, ExtraInstanceNeitherReadsNorWritesTheFile) {
    WriteFileAtomic(File(), "http://h/1\thttp://h/d/1\n");
    // The extra instance ignores the existing pair on load and leaves the file untouched when it
    // remembers a new one.
    RemovalPages extra = Loaded(true);
    EXPECT_EQ(extra.Find("http://h/1"), std::nullopt);
    extra.Remember("http://h/2", "http://h/d/2");
    EXPECT_EQ(ReadFileBytes(File()), "http://h/1\thttp://h/d/1\n");
}

}  // namespace
}  // namespace quill
