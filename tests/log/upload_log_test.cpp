/*
 * Tests for UploadLog, which keeps rows of date, file name, an empty third column and URL, saves
 * them to SendLog.log in its data folder and reads them back. Each test builds logs through the
 * fixture on a fresh temp folder, with fake locale and prompts and a clock lambda that reads now_,
 * so a test sets now_ before each AddLog to fix that row's date. The cases cover the saved round
 * trip, an extra instance that leaves the file alone, a missing folder, a file that cannot be
 * written, and damaged files. A damaged file is moved to the next free SendLog.unreadable-N.log on
 * the first save, including when a row is added while that move is still running.
 */
#include "log/upload_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <utility>

#include "fixtures/case_name.h"
#include "fixtures/user_dirs.h"
#include "platform/fake/fake_ports.h"
#include "support/errors.h"
#include "support/file_io.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Rows = std::vector<std::vector<std::string>>;

class UploadLogTest : public testing::UserDirsTest {
protected:
    // The trailing slash matters: LogFile and the aside names append file names straight onto this
    // string.
    std::string folder_ = dirs_.tempDir() + "/Quillet Uploader/";
    fake::FakeLocale locale_;
    fake::FakePrompts prompts_;
    // The clock every log reads; 14:07:09.250 is written as "3/5/2024 2:07:09 PM", so the
    // milliseconds do not show.
    LocalDateTime now_{2024, 3, 5, 14, 7, 9, 250};

    // The log saves only into an existing folder, so the folder is made here; the missing-folder
    // test removes it again.
    UploadLogTest() { fs::create_directories(folder_); }
    UploadLog MakeLog(bool extraInstance = false) {
        // The clock lambda captures this, so a change to now_ after the log is built still dates
        // the rows added later; no waiter is given here.
        return UploadLog(folder_, extraInstance, locale_, prompts_, nullptr,
                         [this] { return now_; });
    }
    std::string LogFile() const { return folder_ + "SendLog.log"; }
    void WriteLogFile(const std::string& bytes) { WriteFileAtomic(LogFile(), bytes); }
};

TEST_F(UploadLogTest, AddLogAppendsDateFileNameAndUrlAndSaves) {
    UploadLog log = MakeLog();
    log.AddLog("http://host/a.png", "/home/u/a.png");
    // Exactly midnight with 0 ms gives the date alone, "3/6/2024"; one millisecond later still
    // shows the full "12:00:00 AM", so only an all-zero time is shortened.
    now_ = {2024, 3, 6, 0, 0, 0, 0};
    log.AddLog("", "[capture]");
    now_ = {2024, 3, 6, 0, 0, 0, 1};
    log.AddLog("u3", "(window)");
    const Rows expected = {{"3/5/2024 2:07:09 PM", "/home/u/a.png", "", "http://host/a.png"},
                           {"3/6/2024", "[capture]", "", ""},
                           {"3/6/2024 12:00:00 AM", "(window)", "", "u3"}};
    EXPECT_EQ(log.List().rows, expected);
    // A second log reads the saved file, so each AddLog must already have saved every row, the
    // date-only one included.
    UploadLog reread = MakeLog();
    reread.LoadLoggingLog();
    EXPECT_EQ(reread.List().rows, expected);
    // A normal save raises no prompt.
    EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(UploadLogTest, ExtraInstanceNeitherReadsNorWritesTheFile) {
    UploadLog first = MakeLog();
    first.AddLog("u1", "f1");
    const std::string before = ReadFileBytes(LogFile());
    UploadLog extra = MakeLog(true);
    // An extra instance loads nothing even though the file holds a row, and its AddLog keeps the
    // row only in memory: the file's bytes stay as they were.
    extra.LoadLoggingLog();
    EXPECT_EQ(extra.RowCount(), 0u);
    extra.AddLog("u2", "f2");
    EXPECT_EQ(extra.RowCount(), 1u);
    EXPECT_EQ(ReadFileBytes(LogFile()), before);
}

TEST_F(UploadLogTest, MissingDataFolderSkipsTheSaveAndMissingFileStartsEmpty) {
    fs::remove_all(folder_);
    UploadLog log = MakeLog();
    log.LoadLoggingLog();
    EXPECT_EQ(log.RowCount(), 0u);
    // With no folder, loading starts empty and the save is skipped without an error and without
    // creating the folder.
    EXPECT_NO_THROW(log.AddLog("u", "f"));
    EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(UploadLogTest, UnwritableLogReachesTheCallerAsFileError) {
    // A folder in the file's place makes the write fail, and the failure is thrown to the caller
    // as FileError.
    fs::create_directories(LogFile() + "/blocker");  // a folder in the file's place
    UploadLog log = MakeLog();
    EXPECT_THROW(log.SaveLoggingLog(), FileError);
}

// A log that could not be read: loading gives no rows; the first save moves it aside with
// its bytes, says so once, and starts a fresh file.
struct DamagedCase {
    const char* name;
    std::string bytes;  // empty: a folder stands where the file should be (unreadable)
};
// Lets gtest print each parameter by its name rather than by its bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedLogTest : public UploadLogTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedLogTest, IsMovedAsideBeforeTheFirstSaveAndNeverOverwritten) {
    const DamagedCase& c = GetParam();
    if (c.bytes.empty()) {
        fs::create_directories(LogFile() + "/inside");
    } else {
        WriteLogFile(c.bytes);
    }
    // An earlier aside file already holds number 1, so the move must take 2 and leave 1 untouched.
    WriteFileAtomic(folder_ + "SendLog.unreadable-1.log", "an earlier one");
    UploadLog log = MakeLog();
    log.LoadLoggingLog();
    EXPECT_EQ(log.RowCount(), 0u);
    // Loading only marks the file as damaged; nothing is moved and nothing is said until a save is
    // needed.
    EXPECT_TRUE(log.DamagedFilePending());
    EXPECT_TRUE(prompts_.messages.empty()) << "nothing is said before the file is moved";

    // This first save moves the damaged file aside before it writes the new file.
    log.AddLog("http://new", "new.png");
    const std::string aside = folder_ + "SendLog.unreadable-2.log";
    if (c.bytes.empty()) {
        // When a folder stood in the file's place, it is moved whole, with its contents.
        EXPECT_TRUE(fs::is_directory(aside + "/inside"));
    } else {
        EXPECT_EQ(ReadFileBytes(aside), c.bytes);
    }
    EXPECT_EQ(ReadFileBytes(folder_ + "SendLog.unreadable-1.log"), "an earlier one");
    ASSERT_EQ(prompts_.messages.size(), 1u);
    // The one message names the path the damaged file was moved to.
    EXPECT_NE(prompts_.messages[0].find(aside), std::string::npos) << prompts_.messages[0];

    log.AddLog("http://newer", "newer.png");
    EXPECT_EQ(prompts_.messages.size(), 1u) << "told once";
    UploadLog reread = MakeLog();
    reread.LoadLoggingLog();
    EXPECT_FALSE(reread.DamagedFilePending());
    // Only the two new rows come back: nothing from the damaged file is taken in, and the new file
    // is not marked damaged.
    EXPECT_EQ(reread.RowCount(), 2u);
}

// The "s" suffix on the last case keeps the embedded NUL inside the std::string; without it the
// bytes would end at the \0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLogTest,
    ::testing::Values(DamagedCase{"Unreadable", ""},
                      DamagedCase{"UnpairedMarkers",
                                  "<LVItem>\r\n  <URL>precious</URL>\r\n<LVItem>\r\n"},
                      DamagedCase{"NoRowsButText", "some notes the user kept here\r\n"},
                      DamagedCase{"Nul", "<LVItem>\r\n<URL>a\0b</URL>\r\n</LVItem>\r\n"s}),
    testing::CaseName());

// The damaged file is moved on a worker while events run: a row added by one of them is not
// saved over the damaged file, nor does it move anything again; the moving save writes it.
TEST_F(UploadLogTest, RowAddedWhileTheDamagedLogIsMovedIsSavedAfterTheMove) {
    // Runs `event` in its first wait, while that wait's worker (the move) is held back until
    // the event is over: the event comes before the move, as it may on a busy machine.
    class EventBeforeTheMove : public SleepingWaiter {
    public:
        // Runs once, from the first WaitFor, while the move waits on its worker.
        std::function<void()> event;
        void OnWorkerThread() override {
            // Holds the first worker, the move, until the event has run, so the event always comes
            // first.
            if (workers_++ == 0) {
                while (!eventDone_) {
                    std::this_thread::yield();
                }
            }
        }
        bool WaitFor(Bell& bell, std::chrono::milliseconds atMost) override {
            // exchange clears event, so a WaitFor reached from inside the event or from a later
            // save only waits.
            if (std::function<void()> now = std::exchange(event, nullptr)) {
                // Waits until the worker has started, so the event really runs during the move.
                while (workers_ == 0) {
                    std::this_thread::yield();
                }
                now();
                eventDone_ = true;
            }
            return SleepingWaiter::WaitFor(bell, atMost);
        }

    private:
        std::atomic<int> workers_{0};
        std::atomic<bool> eventDone_{false};
    };
    // Unpaired markers make this file damaged.
    WriteLogFile("<LVItem>\r\n  <URL>precious</URL>\r\n");
    EventBeforeTheMove waiter;
    // The waiter is passed here, so the move of the damaged file runs through EventBeforeTheMove.
    UploadLog log(folder_, false, locale_, prompts_, &waiter, [this] { return now_; });
    log.LoadLoggingLog();
    ASSERT_TRUE(log.DamagedFilePending());
    // The event adds a row in the middle of the first AddLog's save.
    waiter.event = [&] { log.AddLog("http://during", "during.png"); };
    log.AddLog("http://first", "first.png");
    EXPECT_EQ(ReadFileBytes(folder_ + "SendLog.unreadable-1.log"),
              "<LVItem>\r\n  <URL>precious</URL>\r\n");
    // The row added during the move neither starts a second move nor writes over the damaged file:
    // there is one aside file and one message.
    EXPECT_FALSE(fs::exists(folder_ + "SendLog.unreadable-2.log"));
    EXPECT_EQ(prompts_.messages.size(), 1u);
    UploadLog reread = MakeLog();
    reread.LoadLoggingLog();
    EXPECT_FALSE(reread.DamagedFilePending());
    // The moving save writes both rows, "first" and "during".
    EXPECT_EQ(reread.RowCount(), 2u);
}

TEST_F(UploadLogTest, DamagedLogIsLeftAloneUntilASaveIsNeeded) {
    WriteLogFile("<LVItem>\r\n");
    {
        // The log is destroyed without adding a row, so no save ever runs.
        UploadLog log = MakeLog();
        log.LoadLoggingLog();
    }
    // A load alone leaves the damaged file where it is, with its bytes, and creates no aside file.
    EXPECT_EQ(ReadFileBytes(LogFile()), "<LVItem>\r\n");
    EXPECT_FALSE(fs::exists(folder_ + "SendLog.unreadable-1.log"));
}

}  // namespace
}  // namespace quill
