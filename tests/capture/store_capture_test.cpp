/*
 * Tests the copy of a finished capture into the captures folder, where a free name is kept, a
 * taken one gets a number from the store's source put in front of it, and the source file stays
 * where it was. The fixture's store draws those numbers from a queue that each test fills, so a
 * test knows exactly which names will be tried. The tests also cover links, a missing or unusable
 * folder, empty arguments, and the range of the seeded number source.
 */
#include "capture/store_capture.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "fixtures/user_dirs.h"
#include "support/file_io.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

class StoreCaptureTest : public testing::UserDirsTest {
protected:
    // Each call to the store's number source takes the front of this queue, so a test lists
    // exactly the numbers its collisions use.
    std::deque<int> numbers_;
    CaptureStore store_{[this] {
        const int n = numbers_.front();
        numbers_.pop_front();
        return n;
    }};
    std::string folder_ = dirs_.root() + "/Captures/";
    std::string source_ = WriteTempFile("2011-03-13 ~ Capture.png", "new picture");

    // Only the default folder is made here; the missing-folder test passes its own path to prove
    // the store creates it.
    void SetUp() override { fs::create_directories(folder_); }
};

TEST_F(StoreCaptureTest, FreeNameIsKeptAndTheSourceStays) {
    EXPECT_EQ(store_.StoreCapture(source_, folder_),
              (StoreOutcome{folder_ + "2011-03-13 ~ Capture.png", ""}));
    EXPECT_EQ(ReadFileBytes(folder_ + "2011-03-13 ~ Capture.png"), "new picture");
    EXPECT_EQ(ReadFileBytes(source_), "new picture");
}

// Each collision puts another number in front of the current name; nothing is overwritten.
TEST_F(StoreCaptureTest, TakenNamesGetRandomNumbersInFrontAndAreNeverOverwritten) {
    WriteFileAtomic(folder_ + "2011-03-13 ~ Capture.png", "old one");
    WriteFileAtomic(folder_ + "417 2011-03-13 ~ Capture.png", "unrelated");
    WriteFileAtomic(folder_ + "4172011-03-13 ~ Capture.png", "old two");
    // Traced: the plain name is taken, so 417 goes in front with no space, giving "4172011-03-13 ~
    // Capture.png"; that is taken too, so 0 goes in front of it, giving "04172011-03-13 ~
    // Capture.png", which is free. The file with a space after 417 is never tried.
    numbers_ = {417, 0};
    EXPECT_EQ(store_.StoreCapture(source_, folder_).path, folder_ + "04172011-03-13 ~ Capture.png");
    EXPECT_EQ(ReadFileBytes(folder_ + "04172011-03-13 ~ Capture.png"), "new picture");
    EXPECT_EQ(ReadFileBytes(folder_ + "2011-03-13 ~ Capture.png"), "old one");
    EXPECT_EQ(ReadFileBytes(folder_ + "4172011-03-13 ~ Capture.png"), "old two");
    EXPECT_TRUE(numbers_.empty());
}

// A link in the captures folder is a taken name: the copy never writes through it.
TEST_F(StoreCaptureTest, LinkWithTheNameCountsAsTaken) {
    // The link's target does not exist, so the name is taken only as a link, not as a file that
    // can be reached.
    fs::create_symlink(dirs_.root() + "/elsewhere.png", folder_ + "2011-03-13 ~ Capture.png");
    numbers_ = {5};
    EXPECT_EQ(store_.StoreCapture(source_, folder_).path, folder_ + "52011-03-13 ~ Capture.png");
    EXPECT_FALSE(fs::exists(dirs_.root() + "/elsewhere.png"));
}

TEST_F(StoreCaptureTest, MissingFolderIsCreatedAndAFailedCopyComesBack) {
    const std::string missing = dirs_.root() + "/new/captures/";
    EXPECT_EQ(store_.StoreCapture(source_, missing).path, missing + "2011-03-13 ~ Capture.png");
    EXPECT_TRUE(fs::exists(missing + "2011-03-13 ~ Capture.png"));

    WriteFileAtomic(dirs_.root() + "/file", "x");
    // A regular file stands where a folder should be, so the copy cannot happen: the path is empty
    // and the failure carries a reason.
    const StoreOutcome failed = store_.StoreCapture(source_, dirs_.root() + "/file/");
    EXPECT_EQ(failed.path, "");
    EXPECT_FALSE(failed.failure.empty());
    // An empty source or folder gives the empty outcome, with no failure text either.
    EXPECT_EQ(store_.StoreCapture("", folder_), StoreOutcome{});
    EXPECT_EQ(store_.StoreCapture(source_, ""), StoreOutcome{});
}

TEST(SeededCaptureRandom, StaysInRange) {
    auto random = SeededCaptureRandom();
    for (int i = 0; i < 2000; ++i) {
        const int n = random();
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 99998);
    }
}

}  // namespace
}  // namespace quill
